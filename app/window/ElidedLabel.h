#pragma once

#include <QLabel>

// A one-line label for a path: text() is the whole text, as it was set; a
// text wider than the label is shown with its middle left out ("/home/…/x.pdf"),
// so that both the start of the path and the file name stay in sight, and is
// shortened again whenever the label's width or font changes.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as it is drawn at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
