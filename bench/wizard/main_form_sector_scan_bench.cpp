// The sector scan of the real main window on the scripted engine, which sends a million
// hits (nameless, of the searched formats, one per unit) from its own thread, printed as
// figures:
//  - the engine's own time: the same hits sent to a window whose handlers do nothing;
//  - the scan as Next onto the sector scan page runs it, against the engine's own time;
//  - how often the scan page repainted while it ran (a timer asks every 20 ms);
//  - resident memory per listed hit, and the sector preview page shown after it.
//
//     main_form_sector_scan_bench [hits] (default 1,000,000)

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <cstdlib>

#include "bench/wizard/main_form_bench_support.h"
#include "engine/messages.h"
#include "platform/handles.h"
#include "wizard/bridge/message_window.h"
#include "wizard/bridge/pumping_wait.h"
#include "wizard/scans/scan_pages.h"

namespace {

using namespace mainbench;

// The scripted engine's search sending its hits to handlers that do nothing.
double EngineOwnMilliseconds() {
    MessageWindow plain;
    std::size_t hits = 0;
    plain.setHandler(WM_ENGINE_FILE_FOUND, PayloadKind::SameBlockInBoth, [&](WPARAM, LPARAM) {
        ++hits;
        return LRESULT{0};
    });
    EngineSettings settings{};
    settings.Run = 1;
    settings.NotifyWindow = plain.handle();
    engine().DriveInitialize(&settings);
    const auto start = Clock::now();
    const HANDLE thread = engine().DriveSearchSignatures();
    pumpingWait(thread);
    CloseHandle(thread);
    const double milliseconds = MillisecondsSince(start);
    std::printf("engine's own time (hits sent to empty handlers): %zu hits in %.0f ms\n", hits, milliseconds);
    return milliseconds;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // The formats a fresh registry searches; the hits are made before the window starts,
    // so the script holds them.
    std::vector<std::uint16_t> types;
    {
        ScriptedMainForm probe{EngineScript{}};
        types = SearchedTypeCodes();
    }
    if (types.empty()) {
        std::fprintf(stderr, "no format is searched\n");
        return 1;
    }
    EngineScript script;
    script.hits = SectorHits(count, types);
    ScriptedMainForm bench(std::move(script));
    TMainForm& form = bench.Form();

    const double engineOwn = EngineOwnMilliseconds();
    if (!bench.WalkTo(TMainForm::kPreviewFileSystemPage)) return 1;

    TScanDriveSectorsPage& page = *form.ScanDriveSectorsPage;
    PaintClock paints({&page, page.MemoLog->viewport(), page.LabelFilesFound, page.ProgressBar});
    const std::size_t residentBefore = ResidentBytes();
    paints.Start();
    const auto start = Clock::now();
    bench.ClickNext();  // the scan runs inside, as the page is entered
    const double scan = MillisecondsSince(start);
    // The sizes are filled in after the last hit, before the scan returns: the gap until
    // the page paints again counts too.
    const std::size_t paintsAtEnd = paints.Paints();
    while (paints.Paints() == paintsAtEnd) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    paints.Stop();
    const std::size_t listed = form.Session().DriveSectorsList->Count();
    const double residentPerHit =
        double(ResidentBytes() - residentBefore) / double(std::max<std::size_t>(listed, 1));

    const std::vector<double> gaps = paints.Gaps();
    const auto gapAt = [&](double share) {
        return gaps.empty() ? 0.0 : gaps[static_cast<std::size_t>(share * double(gaps.size() - 1))];
    };
    std::printf("sector scan through the main window: %zu of %zu hits listed in %.0f ms; %.0f ms beyond the "
                "engine's own time (budget 60,000 ms): %s\n",
                listed, count, scan, scan - engineOwn, scan - engineOwn <= 60'000 ? "within" : "OVER");
    std::printf("scan page paints: %zu; gaps median %.0f ms, 99th percentile %.0f ms, largest %.0f ms "
                "(budget 200 ms, the size fill at the end included): %s\n",
                paints.Paints(), gapAt(0.5), gapAt(0.99), gapAt(1.0), gapAt(1.0) <= 200 ? "within" : "OVER");
    std::printf("resident memory per listed hit (element, list slot, log line): %.0f bytes\n", residentPerHit);

    const auto shown = Clock::now();
    bench.ClickNext();
    form.repaint();
    std::printf("Next onto the sector preview page after the scan: %.0f ms (page %d)\n", MillisecondsSince(shown),
                form.ActivePage());
    return listed == count ? 0 : 1;
}
