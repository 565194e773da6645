// Restoring and saving the window's placement and the lists' column widths.
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include "wizard/forms/main/main_form.h"
#include "wizard/forms/main/pages/drive_select_page.h"
#include "wizard/forms/main/pages/preview_page.h"

namespace {

// Available geometry leaves out the space taken by panels and docks, so a restored window is
// checked only against the free area.
QList<QRect> ScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
    return areas;
}

// The window's placement now, with the values Qt has no use for from `kept`.
WindowPlacementRecord CurrentPlacement(const QWidget& window, const WindowPlacementRecord& kept) {
    WindowPlacementRecord record;
    record.flags = kept.flags;
    record.minPosition = kept.minPosition;
    record.maxPosition = kept.maxPosition;
    record.showCmd = window.isMaximized() ? kShowMaximized : window.isMinimized() ? kShowMinimized : kShowNormal;
    // When the window is maximized or minimized, its normal geometry is stored. That way,
    // restoring brings back the size it had before, not the full screen.
    const QRect normal = window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
    record.left = normal.left();
    record.top = normal.top();
    // Right and bottom are stored one past the last pixel. For example, left 100 with width 800
    // gives right 900, where QRect::right() would give 899.
    record.right = normal.left() + normal.width();
    record.bottom = normal.top() + normal.height();
    return record;
}

void ApplyPlacement(QWidget& window, const WindowPlacementRecord& placement) {
    // A stored rectangle that UsableNormalRect rejects for the current screens is skipped. The
    // maximized or minimized state is still applied.
    if (const std::optional<QRect> normal = UsableNormalRect(placement, ScreenAreas())) {
        window.setGeometry(*normal);
    }
    if (placement.showCmd == kShowMaximized) {
        window.setWindowState(Qt::WindowMaximized);
    } else if (placement.showCmd == kShowMinimized) {
        window.setWindowState(Qt::WindowMinimized);
    }
}

// The list headers whose column widths are stored, in the stored order.
std::vector<QHeaderView*> StoredColumnHeaders(const TMainForm& form) {
    return {form.DriveSelectPage->DriveSelectListViewDrives->header(),
            form.PreviewFileSystemPage->ListView->horizontalHeader(),
            form.PreviewDriveSectorsPage->ListView->horizontalHeader()};
}

}  // namespace

void TMainForm::RegReadPosition() {
    placementRead_ = true;
    // The current placement is what reading falls back on. placementRead_ is set even when nothing
    // stored is found.
    const StoredPlacement stored = ReadStoredPlacement(CurrentPlacement(*this, storedPlacement_));
    if (!stored.placement) return;
    // Kept only to be written back: Qt places minimized and maximized windows itself.
    storedPlacement_ = *stored.placement;
    ApplyPlacement(*this, *stored.placement);
    // Stored widths are taken in order across all three headers. Reading stops as soon as the
    // stored list runs out, leaving the remaining columns as they are.
    std::size_t next = 0;
    for (QHeaderView* header : StoredColumnHeaders(*this)) {
        for (int column = 0; column < header->count(); ++column, ++next) {
            if (next >= stored.columnWidths.size()) return;
            header->resizeSection(column, UsableColumnWidth(stored.columnWidths[next]));
        }
    }
}

void TMainForm::RegWritePosition() {
    // Unfilled entries stay zero when the headers have fewer columns than kStoredColumnCount.
    // Columns beyond the array's size are not stored.
    std::array<int, kStoredColumnCount> widths{};
    std::size_t next = 0;
    for (QHeaderView* header : StoredColumnHeaders(*this)) {
        for (int column = 0; column < header->count() && next < widths.size(); ++column) {
            widths[next++] = header->sectionSize(column);
        }
    }
    WriteStoredPlacement(CurrentPlacement(*this, storedPlacement_), widths);
}
