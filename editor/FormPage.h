#pragma once

#include <QWidget>

// A page of the form's tab control, in the window's font from the start. The form builds each page's controls before
// the tab control takes the page, and a page without a font of its own would change font then: every control on it
// would be told, and each drop-down would build the popup of its list only to lay it out again in the new font.
class FormPage : public QWidget
{
    Q_OBJECT

public:
    explicit FormPage(QWidget* parent = nullptr);
};
