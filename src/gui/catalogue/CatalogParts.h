#pragma once

class QWidget;

namespace qv {

class IFrameHost;
class TCatalogHeader;
class TRecordListController;
struct TCatalogState;

// What each part of the catalogue is made with, in the order the parts are
// made: the frame they lie on, its host, the state they share, then the
// header and the record list, which the parts made after them build on
// (null while they are being made themselves).
struct TCatalogParts {
    QWidget* Frame;
    IFrameHost& Host;
    TCatalogState& State;
    TCatalogHeader* Header = nullptr;
    TRecordListController* List = nullptr;
};

} // namespace qv
