#pragma once

class QLineEdit;

// What clearing a page takes away besides the answers, so that nothing of
// one student's attempt reaches the next one on the same computer.
namespace cleanslate {

// Empties the field and leaves it nothing to undo or redo.
void emptyField(QLineEdit *field);

// Takes whatever the program itself put on the clipboard or on the X primary
// selection (selected text, which a middle click pastes) away from there.
// Text that another program put there is left alone.
void forgetCopiedText();

} // namespace cleanslate
