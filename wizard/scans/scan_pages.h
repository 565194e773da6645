#pragma once
// The contents of the wizard's two scan pages: title, counters, progress, Start and Stop,
// and the log. The main window hosts them on its file-system and sector scan pages; the
// components carry the object names that translation files and tests look for.

#include <QString>

#include <vector>

#include "wizard/forms/widgets/wizard_page.h"
#include "wizard/model/work_half.h"

class BatchedLog;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TScanPageBase : public TWizardPage {
    Q_OBJECT

public:
    WorkHalf Half() const { return half_; }
    BatchedLog& Log() const { return *log_; }

    // A running scan: the animation runs and shows, Start is off, Stop is on until a stop
    // has been asked (`stopping`), and the status says which; idle, Start on and Stop off.
    void ShowRunning(bool running, bool stopping);
    // 0 .. kProgressRange.
    void ShowProgress(int position);
    // For a scan that starts: every counter "0" and no progress, so that nothing of an
    // earlier run shows until the first progress.
    void ResetCounters();
    // For a newly chosen drive: its name, every counter "0", no progress, an empty log.
    void Reset(const QString& driveText);
    // While its half's scan runs: the page shows it, and Back, Next and Close wait; Next
    // once the scan has run.
    Buttons UpdatePage(const WizardSession& session) override;
    // Stop while it can be used, else Start.
    QWidget* MainControl(const WizardSession& session) const override;

    QLabel* TopLabel;
    QLabel* LabelDrive;
    QLabel* LabelStatus;
    QLabel* LabelReadErrors;
    QProgressBar* ProgressBar;
    QProgressBar* Animate;
    QPushButton* ButtonStart;
    QPushButton* ButtonStop;
    QPlainTextEdit* MemoLog;

protected:
    // `prefix` starts every component's name ("ScanFileSystem").
    TScanPageBase(WorkHalf half, const QString& prefix, const QString& title, QWidget* parent);

    // A counter row: a caption and a value label (plain text, "0" at first), named by
    // the page's prefix and the given suffixes.
    QLabel* AddCounter(const char* valueName, const char* captionName, const QString& caption);

private:
    WorkHalf half_;
    QString prefix_;
    QGridLayout* counters_;
    std::vector<QLabel*> values_;
    BatchedLog* log_;
};

class TScanFileSystemPage final : public TScanPageBase {
    Q_OBJECT

public:
    explicit TScanFileSystemPage(QWidget* parent = nullptr);

    QLabel* LabelTotalRecords;
    QLabel* LabelCurRecord;
    QLabel* LabelFilesFound;
};

// Despite their names, the sector labels count clusters.
class TScanDriveSectorsPage final : public TScanPageBase {
    Q_OBJECT

public:
    explicit TScanDriveSectorsPage(QWidget* parent = nullptr);

    // The free-cluster figure means something only when the scan covers free space only.
    void ShowFreeSectors(bool visible);
    // The free-cluster figure by the scan mode of the settings, then as every scan page.
    Buttons UpdatePage(const WizardSession& session) override;

    QLabel* LabelTotalSectors;
    QLabel* LabelCurrentSector;
    QLabel* LabelFreeSec;  // caption of the free clusters, hidden with them
    QLabel* LabelFreeSectors;
    QLabel* LabelFilesFound;
};
