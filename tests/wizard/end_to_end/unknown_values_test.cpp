// What the wizard does not know it shows as unknown: a file found by its contents on a
// drive without a file system has no times, and a size reset to unknown has no number.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <fstream>
#include <map>

#include "wizard/end_to_end/end_to_end_fixture.h"
#include "wizard/forms/main/pages/preview_page.h"
#include "wizard/support/modal_dialog_driver.h"
#include "wizard/support/planted_pictures.h"

namespace fs = std::filesystem;

namespace {

// Image size 1 << 20 = 1,048,576 bytes. Only the last byte is written explicitly, so the file
// reaches this length and every byte before the picture reads as zero.
constexpr std::streamoff kImageBytes = 1 << 20;
// The picture starts after 128 sectors of 512 bytes, at byte 65,536, away from the start of the
// drive.
constexpr std::streamoff kPictureAt = 128 * 512;

// A drive of zeros with one JPEG picture in it and no file system around it.
fs::path WriteRawImage(const fs::path& file) {
    // The seeks run past the end of a fresh file, and the bytes they skip over read back as zeros.
    const QByteArray picture = PlantedPictureBytes(kPlantedPictures[0]);
    std::ofstream out(file, std::ios::binary);
    out.seekp(kPictureAt);
    out.write(picture.constData(), picture.size());
    // Writing one byte at kImageBytes - 1 gives the file its full size without writing the zeros
    // before it.
    out.seekp(kImageBytes - 1);
    out.put('\0');
    return file;
}

class UnknownValuesTest : public EndToEndTest {
protected:
    // Builds the label's object name from the field, for example "Name" gives
    // "PreviewDriveSectorsPreviewNameValue".
    QString panelValue(const char* field) const {
        return child<QLabel>(qPrintable(QStringLiteral("PreviewDriveSectorsPreview%1Value").arg(QLatin1String(field))))
            ->text();
    }
};

TEST_F(UnknownValuesTest, ACarvedFileShowsNoTimesAndAResetSizeShowsNoNumber) {
    useDisks({WriteRawImage(workFolder() / "raw.img")});
    startWindow();
    walkTo(TMainForm::kDriveSelectPage);
    chooseDrive('C');
    walkTo(TMainForm::kTypesPage);
    // Every file type is ticked, so the search also looks for the JPEG among the drive's sectors.
    child<QAction>("TypesMiCheckAll")->trigger();
    walkTo(TMainForm::kModePage);
    // Scanning the entire drive is the only way a file can be found here, because the image has no
    // file system to list.
    chooseEntireDrive(true);
    walkTo(TMainForm::kAutopilotPage);
    setAutopilot(false, false);
    walkTo(TMainForm::kPreviewDriveSectorsPage);
    // Exactly one file is carved out of the zeros, and the two assertions below name it.
    ASSERT_EQ(form->Session().DriveSectorsList->Count(), 1u);
    ASSERT_EQ((*form->Session().DriveSectorsList)[0].Name(), "image_0001.JPG");

    // The panel opened after a click shows the clicked file at once.
    QTableView* list = form->PreviewDriveSectorsPage->ListView;
    // Clicks the centre of the first row while the panel is still closed, so the panel must show
    // that row as soon as it opens.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(panelValue("Name"), QStringLiteral("n/a")) << "the panel is closed";
    child<QAction>("PreviewDriveSectorsMiPreviewPanel")->trigger();
    EXPECT_EQ(panelValue("Name"), QStringLiteral("image_0001.JPG"));
    EXPECT_EQ(panelValue("Created"), QString());
    // The carved size is not unknown: it runs up to the end of the drive.
    EXPECT_FALSE(panelValue("Size").isEmpty()) << "up to the end of the drive";

    prompts.expect(QStringLiteral("Do you really want to reset the size of all selected files to 'Unknown'? During "
                                  "the recovery process you'll be asked to enter a new size for each file."),
                   kPromptOk);
    child<QAction>("PreviewDriveSectorsMiResetFileSize")->trigger();
    // Column 3 of the list is the size column, and it goes blank together with the panel's size.
    EXPECT_EQ(list->model()->index(0, 3).data().toString(), QString());
    EXPECT_EQ(panelValue("Size"), QString());

    std::map<QString, QString> properties;
    // The handler is registered before the button click, because the properties dialog is modal
    // and blocks until it is closed.
    answerNextModalDialog([&](QWidget* dialog) {
        for (const char* field : {"GeneralFileSizeEdit", "GeneralFileSizeOnDiskEdit", "GeneralFileCreatedEdit",
                                  "GeneralFileModifiedEdit", "GeneralFileAccessedEdit"}) {
            properties[QString::fromLatin1(field)] = dialog->findChild<QLineEdit*>(QString::fromLatin1(field))->text();
        }
        dialog->close();
    });
    button("PreviewDriveSectorsInformationButton")->click();
    // Five entries prove that all five line edits were found and read.
    ASSERT_EQ(properties.size(), 5u);
    for (const auto& [field, text] : properties) EXPECT_EQ(text, QString()) << field.toStdString();
}

}  // namespace
