#pragma once

namespace qv {

// What a screen reader is told of the record list, which draws its rows
// itself: a list whose children are the rows in view, each a list item
// named by its record's text, selected when it is the selected record.
// Installed once per process, before the first list gets its name.
void installRecordListFaces();

} // namespace qv
