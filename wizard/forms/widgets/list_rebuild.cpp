/*
 * Sets the wait cursor and stops a widget's repaints while the object lives, and restores both
 * when it is destroyed.
 */
#include "wizard/forms/widgets/list_rebuild.h"

#include <QApplication>
#include <QWidget>

ListRebuild::ListRebuild(QWidget* list) : list_(list) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    list_->setUpdatesEnabled(false);
}

ListRebuild::~ListRebuild() {
    list_->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}
