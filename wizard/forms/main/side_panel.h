#pragma once
// The main window's blue strip on the left with its three pictures: one at the top, one
// a little below the middle, one at the bottom, each centred across the strip.

#include <QWidget>

class QLabel;

class TSidePanel : public QWidget {
    Q_OBJECT

public:
    explicit TSidePanel(QWidget* parent);

    QLabel* LeftTopImage = nullptr;
    QLabel* LeftMidImage = nullptr;
    QLabel* LeftBottomImage = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LeftPanelResize();
};
