#pragma once
// The wait cursor and a list that does not repaint half-filled while it is rebuilt, undone
// on every way out.

class QWidget;

class ListRebuild {
public:
    explicit ListRebuild(QWidget* list);
    ~ListRebuild();
    ListRebuild(const ListRebuild&) = delete;
    ListRebuild& operator=(const ListRebuild&) = delete;

private:
    QWidget* list_;
};
