#include "CleanSlate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace cleanslate {

// QLineEdit::clear() is an edit like any other and can be undone; setText()
// starts the field afresh, with no history.
void emptyField(QLineEdit *field)
{
    field->setText(QString());
}

void forgetCopiedText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard())
        clipboard->clear(QClipboard::Clipboard);
    if (clipboard->supportsSelection() && clipboard->ownsSelection())
        clipboard->clear(QClipboard::Selection);
}

} // namespace cleanslate
