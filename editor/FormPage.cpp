#include "editor/FormPage.h"

#include "editor/WindowFont.h"

FormPage::FormPage(QWidget* parent)
    : QWidget(parent)
{
    // The font the window itself is given before its controls are made.
    setFont(windowFont(WindowFontSize, false));
}
