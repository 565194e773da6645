/*
 * Builds a fixed-size, three-page, read-only dialog whose edits each start at "---", and
 * FillFromRecord turns one engine drive record into text field by field. Sizes show with their
 * exact byte count and the serial as eight hex digits. The offset and free space read "Unknown"
 * when the record can't vouch for them, and each capability flag reads as a translated Yes or No.
 * ShowDriveProperties builds the form, copies the engine's record for an index, fills the form
 * from the copy, centres it on its screen and runs it modally. The capability table's order sets
 * both the rows of the Capabilities page and the edits FillFromRecord writes to.
 */
#include "wizard/forms/drive_properties_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdint>

#include "wizard/bridge/engine_api.h"
#include "wizard/bridge/record_text.h"
#include "wizard/forms/widgets/form_widgets.h"
#include "wizard/help/help_keyword.h"
#include "wizard/translation/translate_form.h"
#include "wizard/utilities/drive_source_name.h"
#include "wizard/utilities/same_drive.h"
#include "wizard/utilities/text/number_text.h"

namespace {

// Every value edit starts with this. It stays when FillFromRecord is never called, as when the
// engine has no record for the index.
const QString kNotFilled = QStringLiteral("---");

// One capability line: the volume flag it shows.
struct Capability {
    const char* label;
    // Bit tested against the record's FileSystemFlags. Any set bit of it reads as Yes.
    std::uint32_t mask;
};

// Rows of the Capabilities page, in display order. The index of each entry is the index of its
// edit in capabilityEdits_. The array is sized by kCapabilityCount, so more initializers than that
// count fail to compile.
constexpr Capability kCapabilities[TDrivePropertiesForm::kCapabilityCount] = {
    {"Named streams:", 0x40000},
    {"Read only:", 0x80000},
    {"Object Identifiers:", 0x10000},
    {"Reparse Points:", 0x80},
    {"Sparse Files:", 0x40},
    {"Disk Quotas:", 0x20},
    {"Preserves the case of file names:", 0x2},
    {"Case-sensitive file names:", 0x1},
    {"File-based compression:", 0x10},
    {"Encrypted File System (EFS):", 0x20000},
    {"Preserves and enforces ACLs:", 0x8},
    {"Unicode in file names as they appear on disk:", 0x4},
    {"Compressed volume:", 0x8000},
};

// Makes a read-only edit parented to page, showing the placeholder until filled. Placing it in a
// layout is left to the caller.
QLineEdit* AddValue(QWidget* page, const QString& name) {
    auto* edit = new QLineEdit(kNotFilled, page);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// One "caption: value" row of a page.
QLineEdit* AddRow(QWidget* page, QFormLayout* rows, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromLatin1(caption), page);
    // Both object names derive from one stem: "GeneralSource" gives "GeneralSourceLabel" and
    // "GeneralSourceEdit".
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    QLineEdit* edit = AddValue(page, QString::fromLatin1(name) + QStringLiteral("Edit"));
    rows->addRow(label, edit);
    return edit;
}

// Adds a tab and hands its form layout back through rows, so the caller's later AddRow calls land
// on the page just made. Each call repoints rows.
QWidget* AddPage(QTabWidget* pages, const char* name, const QString& caption, QFormLayout*& rows) {
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    rows = new QFormLayout(page);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    pages->addTab(page, caption);
    return page;
}

QString UnknownText() { return TranslateString(QStringLiteral("Unknown"), QStringLiteral("strUnknown")); }

// A count of 2^63 or more turns negative in the signed cast and shows as Unknown. Any other count
// shows FormatFileSize's rendering followed by the exact count, e.g. 2048 gives that rendering,
// then "(2048 bytes)" as FormatNumberText writes the number.
QString SizeText(std::uint64_t bytes) {
    const auto size = static_cast<std::int64_t>(bytes);
    if (size < 0) return UnknownText();
    return FormatFileSize(size) + QStringLiteral(" (") + FormatNumberText(size) + u' ' +
           TranslateString(QStringLiteral("bytes"), QStringLiteral("strBytes")) + u')';
}

// The engine learns a volume's free space only from its mount and leaves 0 without one:
// a 0 is known only on a volume mounted from its block device (a full one).
QString FreeSpaceText(const _LDRIVE& drive) {
    const DriveSource source = SourceOf(drive);
    // Any nonzero free space is shown. For a zero, the checks run cheapest first: the topology is
    // queried only for a volume record with a device number that is not an image file.
    const bool known = drive.SpaceFree != 0 ||
                       (drive.Kind == kDriveVolume && source.device != 0 && !source.isImageFile() &&
                        BlockDeviceTopology().Mounted(static_cast<dev_t>(source.device)));
    return known ? SizeText(drive.SpaceFree) : UnknownText();
}

QString SerialText(std::uint64_t serial) {
    // Hex, upper case, padded on the left to at least eight digits: 0x1A2B gives "00001A2B".
    // Longer serials keep all their digits.
    return QString::number(serial, 16).toUpper().rightJustified(8, u'0');
}

QString OffsetText(std::uint64_t offset) {
    // A zero, or a value that turns negative in the signed cast, reads as Unknown, so an offset of
    // 0 is never shown as a number.
    const auto signedOffset = static_cast<std::int64_t>(offset);
    return signedOffset > 0 ? QString::number(signedOffset) : UnknownText();
}

}  // namespace

QString YesNoText(bool flag) {
    return flag ? TranslateString(QStringLiteral("Yes"), QStringLiteral("strYes"))
                : TranslateString(QStringLiteral("No"), QStringLiteral("strNo"));
}

// The help keyword is set and the widgets are built before TranslateForm runs, so it finds every
// widget that buildLayout made.
TDrivePropertiesForm::TDrivePropertiesForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("DrivePropertiesForm"));
    SetHelpKeyword(this, kHelpKeyword);
    buildLayout();
    TranslateForm({this});
}

void TDrivePropertiesForm::buildLayout() {
    setWindowTitle(QStringLiteral("Drive Properties"));
    setFixedSize(359, 416);

    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));

    // rows is an out-parameter of AddPage. After each call it points at the new page's layout.
    QFormLayout* rows = nullptr;
    QWidget* general = AddPage(pageControl_, "GeneralTabSheet", QStringLiteral("General"), rows);
    letterEdit_ = AddValue(general, QStringLiteral("GeneralLetterEdit"));
    // The letter edit spans the whole row, with no caption.
    rows->addRow(letterEdit_);
    sourceEdit_ = AddRow(general, rows, "GeneralSource", "Source:");
    fileSystemEdit_ = AddRow(general, rows, "GeneralFileSystem", "File System:");
    statusEdit_ = AddRow(general, rows, "GeneralStatus", "Status:");
    volumeLabelEdit_ = AddRow(general, rows, "GeneralVolumeLabel", "Volume:");
    oemIdEdit_ = AddRow(general, rows, "GeneralOEMId", "OEM Id:");
    serialEdit_ = AddRow(general, rows, "GeneralSN", "S/N:");
    totalSpaceEdit_ = AddRow(general, rows, "GeneralTotalSpace", "Total Space:");
    freeSpaceEdit_ = AddRow(general, rows, "GeneralFreeSpace", "Free Space:");

    QWidget* information =
        AddPage(pageControl_, "InformationTabSheet", QStringLiteral("Information"), rows);
    sectorsPerClusterEdit_ =
        AddRow(information, rows, "InfoSectorsPerCluster", "Sectors Per Cluster:");
    bytesPerSectorEdit_ = AddRow(information, rows, "InfoBytesPerSector", "Bytes Per Sector:");
    bytesPerClusterEdit_ = AddRow(information, rows, "InfoBytesPerCluster", "Bytes Per Cluster:");
    offsetEdit_ = AddRow(information, rows, "InfoOffsetInPhysical", "Offset from Physical:");

    QWidget* capabilities =
        AddPage(pageControl_, "CapabilitiesTabSheet", QStringLiteral("Capabilities"), rows);
    // Unlike the growing fields of the other pages, this page's edits keep their own size, which
    // the loop fixes at 44 pixels.
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    rows->setVerticalSpacing(2);
    for (int line = 0; line < kCapabilityCount; ++line) {
        auto* label = new QLabel(QString::fromLatin1(kCapabilities[line].label), capabilities);
        // Names count from 1: the first entry gets CapabilitiesLabel1 and CapabilitiesEdit1.
        label->setObjectName(QStringLiteral("CapabilitiesLabel%1").arg(line + 1));
        QLineEdit* edit =
            AddValue(capabilities, QStringLiteral("CapabilitiesEdit%1").arg(line + 1));
        edit->setFixedWidth(44);
        rows->addRow(label, edit);
        // Kept by index, so FillFromRecord can pair each edit with kCapabilities[line].mask.
        capabilityEdits_[line] = edit;
    }

    QHBoxLayout* buttons = AddOkHelpRow(this, {"OKButton", QStringLiteral("&OK")},
                                        {"Button3", QStringLiteral("&Help")});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // Stretch 1 gives the tabs all spare height and keeps the buttons at the bottom.
    layout->addWidget(pageControl_, 1);
    layout->addLayout(buttons);
}

void TDrivePropertiesForm::FillFromRecord(const _LDRIVE& drive) {
    // The letter is one Latin-1 character. Each call puts it in front of the title as it stands,
    // e.g. "C: Drive Properties".
    const QString letter(QLatin1Char(drive.Letter));
    setWindowTitle(letter + QStringLiteral(": ") + windowTitle());
    // Shows e.g. "C:  (3)" for Id 3.
    letterEdit_->setText(letter + QStringLiteral(":  (") + QString::number(drive.Id) + u')');
    // A path is shown by its end, where the file's name is.
    const QString source = DriveSourceName(SourceOf(drive));
    // An empty source name falls back to Unknown.
    sourceEdit_->setText(source.isEmpty() ? UnknownText() : source);
    fileSystemEdit_->setText(RecordFieldText(drive.FileSystemName));
    statusEdit_->setText(
        drive.Ready != 0
            ? TranslateString(QStringLiteral("Ready"), QStringLiteral("strReady"))
            : TranslateString(QStringLiteral("No media"), QStringLiteral("strNoMedia")));
    volumeLabelEdit_->setText(RecordFieldText(drive.Label));
    oemIdEdit_->setText(RecordFieldText(drive.OemName));
    serialEdit_->setText(SerialText(drive.SerialNumber));
    totalSpaceEdit_->setText(SizeText(drive.SpaceTotal));
    freeSpaceEdit_->setText(FreeSpaceText(drive));
    offsetEdit_->setText(OffsetText(drive.BaseOffset));
    sectorsPerClusterEdit_->setText(QString::number(drive.SectorsPerCluster));
    bytesPerSectorEdit_->setText(QString::number(drive.BytesPerSector));
    bytesPerClusterEdit_->setText(QString::number(drive.BytesPerCluster));
    for (int line = 0; line < kCapabilityCount; ++line) {
        // A row reads Yes when any bit of its mask is set in FileSystemFlags.
        const bool supported = (drive.FileSystemFlags & kCapabilities[line].mask) != 0;
        capabilityEdits_[line]->setText(YesNoText(supported));
    }
    // Opens on General, whatever tab showed before.
    pageControl_->setCurrentIndex(0);
}

bool ShowDriveProperties(int index, QWidget* parent) {
    // The form is built before the lookup, so it still exists with its placeholders when the index
    // has no record.
    TDrivePropertiesForm form(parent);
    const _LDRIVE* record = engine().DriveGetInformation(index);
    if (record) {
        // The engine's record lives only until its next rescan.
        const _LDRIVE drive = *record;
        form.FillFromRecord(drive);
    }
    if (const QScreen* screen = form.screen()) {
        // Centres the form on the available area of its screen. For example, a 359x416 form on a
        // 1920x1040 area lands with its top-left at (780, 312). Without a screen, Qt's placement
        // stands.
        form.move(screen->availableGeometry().center() - form.rect().center());
    }
    form.exec();
    // Reports only whether a record was found, not how the dialog was closed.
    return record != nullptr;
}
