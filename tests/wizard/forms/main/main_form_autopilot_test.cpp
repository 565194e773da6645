/*
 * A main window whose recovery step is replaced by a stub and whose file-system scan can run as a
 * signature search on the scripted engine, used to test the auto-pilot driving the wizard.
 * StandInForm's DoRealRecovery records each half it is asked for and the CheckState nesting depth
 * at that moment, then answers with the test's `recover`. When `searchEngine` is set, its
 * StartScanFileSystem runs a signature search that stops early only if StopRequested is set, and
 * logs how it ended. The fixture builds a scripted engine with one volume C, creates the form, and
 * each test ticks the auto-pilot box on its page and presses Next once. The tests then check where
 * the unattended run ends after success, a false answer, an exception, a Stop and a close during
 * the scan.
 */
#include <QCheckBox>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <stdexcept>

#include "engine/messages.h"
#include "platform/handles.h"
#include "wizard/bridge/message_window.h"
#include "wizard/bridge/pumping_wait.h"
#include "wizard/forms/main/main_form_fixture.h"
#include "wizard/scans/engine_params.h"
#include "wizard/settings/settings_values.h"
#include "wizard/support/wait_until.h"

namespace {

// The main window with a recovery that answers as the test says, and a sector-style scan
// of the file system that runs on the scripted engine until it is stopped.
class StandInForm : public TMainForm {
public:
    using TMainForm::TMainForm;

    // By default every recovery succeeds. Tests replace this to return false or to throw.
    std::function<bool(WorkHalf)> recover = [](WorkHalf) { return true; };
    std::vector<WorkHalf> recovered;
    std::vector<int> depths;
    bool searchEngine = false;
    QStringList log;

protected:
    // The half and depth are recorded before `recover` runs, so a recovery that throws is still
    // counted.
    bool DoRealRecovery(WorkHalf half) override {
        recovered.push_back(half);
        depths.push_back(CheckStateDepth());
        return recover(half);
    }

    // Without `searchEngine` the base class scan runs unchanged.
    void StartScanFileSystem() override {
        if (!searchEngine) {
            TMainForm::StartScanFileSystem();
            return;
        }
        // StopRequested is cleared first, so only a Stop during this search reports it as
        // cancelled.
        Session().FileSystem.StopRequested = false;
        Session().FileSystem.ScanRunning = true;
        CheckState();
        EngineSettings& settings = RunEngineSettings();
        // The settings are reset before the engine is initialised, so values from an earlier run
        // cannot carry over. NotifyWindow routes the engine's found-file messages to the handlers
        // the tests install.
        settings = EngineSettings{};
        settings.Run = 1;
        settings.NotifyWindow = EngineWindow().handle();
        engine().DriveInitialize(&settings);
        // pumpingWait keeps events flowing during the search, so Stop clicks, timers and close
        // requests take effect while it runs. A null handle skips the wait.
        if (const HANDLE search = engine().DriveSearchSignatures()) {
            pumpingWait(search);
            CloseHandle(search);
        }
        log.append(Session().FileSystem.StopRequested ? QStringLiteral("Search cancelled")
                                            : QStringLiteral("Search finished"));
        // ScanDone is set even after a Stop, and the final CheckState lets the form react to the
        // finished scan.
        Session().FileSystem.ScanRunning = false;
        Session().FileSystem.ScanDone = true;
        CheckState();
    }
};

class MainFormAutopilotTest : public MainFormTest {
protected:
    void start(EngineScript script = {}) {
        // Every test runs on one scripted volume C, whatever drives the script brought.
        script.drives = {ScriptedVolume(2, 'C', 1, 0xFFFF00FFu)};
        engine = std::make_unique<ScriptedEngine>(std::move(script));
        startUnits();
        standIn = &createForm<StandInForm>();
    }

    // Only ticks the box: the unattended run starts with the next clickNext.
    void switchAutopilotOn() {
        walkTo(TMainForm::kAutopilotPage);
        child<QCheckBox>("AutopilotCheckBox")->setChecked(true);
    }

    StandInForm* standIn = nullptr;
};

TEST_F(MainFormAutopilotTest, ACompletedRecoveryMovesOnToTheFinishUnattended) {
    start();
    switchAutopilotOn();
    clickNext();
    EXPECT_EQ(form->ActivePage(), TMainForm::kFinishPage);
    EXPECT_EQ(standIn->recovered, (std::vector{WorkHalf::FileSystem, WorkHalf::DriveSectors}));
    // A depth of 1 for both halves shows each recovery ran from one CheckState level, not from one
    // nested inside another.
    EXPECT_EQ(standIn->depths, (std::vector{1, 1})) << "the driver never calls itself";
    EXPECT_FALSE(button("BottomButtonNext")->isEnabled()) << "the finish page's buttons";
    EXPECT_TRUE(button("BottomButtonBack")->isEnabled());
    EXPECT_TRUE(form->Session().FileSystem.AutoRecoveryDone && form->Session().DriveSectors.AutoRecoveryDone);
}

TEST_F(MainFormAutopilotTest, ARecoveryFallingShortStopsTheAutopilotForGood) {
    start();
    // A false answer leaves the first half unfinished, so the run must halt on the file-system
    // preview page.
    standIn->recover = [](WorkHalf) { return false; };
    switchAutopilotOn();
    clickNext();
    ASSERT_EQ(form->ActivePage(), TMainForm::kPreviewFileSystemPage);
    EXPECT_FALSE(Settings().RecoveryAutoPilot);
    EXPECT_TRUE(form->Session().FileSystem.StopRequested);
    EXPECT_TRUE(form->centralWidget()->isEnabled());

    // Going back and forth over the page must not start a second recovery, which the count of 1
    // below confirms.
    clickBack();
    clickNext();
    EXPECT_EQ(form->ActivePage(), TMainForm::kPreviewFileSystemPage) << "no advance by itself";
    EXPECT_FALSE(Settings().RecoveryAutoPilot) << "a page refresh does not turn it on again";
    EXPECT_EQ(standIn->recovered.size(), 1u);
    clickBack();
    clickBack();
    EXPECT_FALSE(child<QCheckBox>("AutopilotCheckBox")->isChecked());
}

TEST_F(MainFormAutopilotTest, ARecoveryFailureIsReportedAndTheStepFinished) {
    start();
    // The exception's text is expected as a prompt. Afterwards the step counts as done, and
    // CheckState is no longer nested.
    standIn->recover = [](WorkHalf) -> bool { throw std::runtime_error("target folder vanished"); };
    switchAutopilotOn();
    prompts.expect(QStringLiteral("target folder vanished"), kPromptOk);
    clickNext();
    EXPECT_EQ(form->ActivePage(), TMainForm::kPreviewFileSystemPage);
    EXPECT_FALSE(form->Session().FileSystem.AutoRecoveryRunning);
    EXPECT_TRUE(form->Session().FileSystem.AutoRecoveryDone);
    EXPECT_TRUE(form->centralWidget()->isEnabled());
    EXPECT_EQ(form->CheckStateDepth(), 0);
}

TEST_F(MainFormAutopilotTest, AStopDuringAScanUnticksTheAutopilotSoThatItStaysOff) {
    EngineScript script;
    // 50 hits give the handler a first found-file message, at which it presses Stop once. The
    // prompt answered Yes confirms the stop.
    script.hits.resize(50);
    start(std::move(script));
    standIn->searchEngine = true;
    form->EngineWindow().setHandler(WM_ENGINE_FILE_FOUND, PayloadKind::SameBlockInBoth, [&](WPARAM, LPARAM) {
        if (!form->Session().FileSystem.StopRequested) button("ScanFileSystemButtonStop")->click();
        return LRESULT{0};
    });
    prompts.expect(QStringLiteral("Are you sure you want to stop scan?"), kPromptYes);
    switchAutopilotOn();
    clickNext();
    ASSERT_TRUE(form->Session().FileSystem.ScanDone);
    EXPECT_EQ(form->ActivePage(), TMainForm::kScanFileSystemPage) << "no advance after a Stop";
    EXPECT_FALSE(Settings().RecoveryAutoPilot);
    EXPECT_FALSE(child<QCheckBox>("AutopilotCheckBox")->isChecked());

    clickBack();
    clickNext();
    EXPECT_FALSE(Settings().RecoveryAutoPilot) << "walking over its page again";
    EXPECT_TRUE(standIn->recovered.empty());
}

TEST_F(MainFormAutopilotTest, ACloseDuringAScanStopsItAndHappensWhenItEnds) {
    EngineScript script;
    // 200,000 hits keep the scan running long enough for the timer to ask for a close partway
    // through.
    script.hits.resize(200000);
    start(std::move(script));
    standIn->searchEngine = true;
    int hits = 0;
    form->EngineWindow().setHandler(WM_ENGINE_FILE_FOUND, PayloadKind::SameBlockInBoth,
                                    [&](WPARAM, LPARAM) {
                                        ++hits;
                                        return LRESULT{0};
                                    });
    QSignalSpy closed(form.get(), &TMainForm::FormClosed);
    prompts.expect(QStringLiteral("Are you sure you want to exit application?"), kPromptYes);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The close is tried only after more than 20 hits and while the scan runs. It is refused
        // then, and the window closes once the scan has wound down.
        if (hits > 20 && form->Session().FileSystem.ScanRunning) {
            closer.stop();
            EXPECT_FALSE(form->close()) << "not while the scan runs";
        }
    });
    switchAutopilotOn();
    closer.start(5);
    clickNext();

    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    EXPECT_EQ(standIn->log, QStringList{QStringLiteral("Search cancelled")});
    // Fewer hits than scripted shows that the close cut the search short.
    EXPECT_LT(hits, 200000);
    // Run is 0 after the close, and the ticked auto-pilot setting survives it.
    EXPECT_EQ(RunEngineSettings().Run, 0);
    EXPECT_TRUE(Settings().RecoveryAutoPilot) << "the user's setting stays";
}

}  // namespace
