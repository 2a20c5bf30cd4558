#pragma once

class QWidget;

namespace qv {

// What screen readers are told of the controls the program draws itself,
// which the toolkit alone announces as unnamed fillers: an icon that works
// as a switch is a check box that says whether it is on, and the emblem is
// one picture, not one per dot. Installed once per process.
void installReaderRoles();

// Marks an icon as a switch for screen readers, on (checked) or off; a
// change is announced.
void setSwitchForReaders(QWidget* aIcon, bool aChecked);

// Marks a panel that shows one long text to read (the agreement) as a
// document for screen readers; its name and description say the text.
void setDocumentForReaders(QWidget* aPanel);

} // namespace qv
