#pragma once

#include <QLabel>

// A label that shows a name read from the save: on one line and whole, in the label's own font when the name fits,
// otherwise in that font drawn smaller, only as far as it must to fit. Names are as long as the save allows, and
// a name cut off at both ends is no name at all.
class NameLabel : public QLabel
{
    Q_OBJECT

public:
    explicit NameLabel(QWidget* parent = nullptr);

    // The font the text is drawn in.
    QFont shownFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
