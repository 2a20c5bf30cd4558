// Feeds arbitrary bytes to the tag reader: every tag, attribute and text it
// returns is touched, with the buffer size and the quote and attribute
// settings taken from the first bytes.
#include "import/XMLReader.h"
#include "import/XMLText.h"

#include <cstddef>
#include <cstdint>

volatile size_t gSink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (aSize < 2)
        return 0;
    qv::TXMLReaderH reader;
    reader.setMaxBufferLength(514 + aData[0] * 16);
    reader.setQuotesEqual(aData[1] & 1);
    reader.setAttributesMatch(aData[1] & 2);
    qv::TXMemoryInput input(reinterpret_cast<const char*>(aData + 2), qint64(aSize - 2));
    if (reader.BeginReadStream(&input) != 0)
        return 0;
    size_t seen = 0;
    int tags = 0;
    while (reader.ReadTag() && ++tags < 100000) {
        seen += reader.TagName().size() + reader.RawTextTag().size() + size_t(reader.TagCount());
        seen += qv::decodeEntities(reader.TextBeforeTag()).size();
        const qv::TXAttributes& attributes = reader.Attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            int column = 0, row = 0;
            if (qv::parseCellReference(attributes.value(i), column, row))
                seen += size_t(column) + size_t(row);
        }
        if (reader.IsTagStart() && (aData[1] & 4))
            while (reader.ReadToEndTagByName(reader.TagNameH()))
                seen += reader.TextBeforeTagH().size();
    }
    reader.EndRead();
    gSink = seen;
    return 0;
}
