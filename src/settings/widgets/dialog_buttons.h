#pragma once

class QHBoxLayout;
class QPushButton;

namespace tavrix {

// Appends a push button with the UTF-8 `text` to `row`. The button never becomes the default on
// focus, so Enter always presses the dialog's one default button. `objectName` lets tests find it.
QPushButton* AddDialogButton(QHBoxLayout* row, const char* text, const char* objectName);

}  // namespace tavrix
