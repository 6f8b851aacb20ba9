// Where the form puts the focus: on an entry a command refused, and on the first control of the page shown.

#include "editor/EntryFocus.h"

#include "editor/Unit1.h"

#include <QLineEdit>

QString EntryFocus::formEntryText(QWidget* entry) const
{
    for (const RecordKind kind : { RecordKind::General, RecordKind::Knight, RecordKind::City }) {
        for (const FieldBinding& binding : form.fieldBindings(kind)) {
            if (binding.control != entry)
                continue;
            for (int page = 0; page < form.PageControl1->count(); ++page) {
                if (form.PageControl1->widget(page)->isAncestorOf(entry))
                    return QStringLiteral("폼의 %1 탭, %2 칸에 저장할 수 없는 값이 있습니다.\n")
                        .arg(form.PageControl1->tabText(page), QString::fromUtf8(binding.field->label));
            }
        }
    }
    return QString();
}

void EntryFocus::showRefusedEntry(QWidget* entry)
{
    // The entry may lie on a page other than the one in front (Save commits every page).
    for (QWidget* page : { form.TabSheet1, form.TabSheet2, form.TabSheet3 }) {
        if (page->isAncestorOf(entry))
            form.PageControl1->setCurrentWidget(page);
    }
    entry->setFocus(Qt::OtherFocusReason);
    // Selected whole, so that the player's next keys replace it.
    if (auto* edit = qobject_cast<QLineEdit*>(entry))
        edit->selectAll();
    // Refused in a command from a table window: the form comes forward with the entry.
    if (!form.isActiveWindow()) {
        form.raise();
        form.activateWindow();
    }
}

void EntryFocus::focusFirstField()
{
    // The page's controls follow the page control in the focus order.
    QWidget* page = form.PageControl1->currentWidget();
    for (QWidget* control = form.PageControl1->nextInFocusChain(); control != form.PageControl1;
         control = control->nextInFocusChain()) {
        if (page->isAncestorOf(control) && control->isVisible() && control->isEnabled() && !control->focusProxy()
            && (control->focusPolicy() & Qt::TabFocus)) {
            // As when tabbing in: an entry comes selected, ready to be typed over.
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
