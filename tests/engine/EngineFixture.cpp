/*
 * Builds the engine's surroundings for each test and turns its asynchronous work into steps a test
 * can wait for. Callbacks from the engine and from page saving append to lists, which tests read
 * afterwards. queue() adds a line and starts what the limit allows; a wait function then has
 * spinUntil test its condition until it holds or the time is up. Counts in these lists run on for
 * the whole test, so a later batch has to wait for a higher total.
 */
#include "EngineFixture.h"

#include "support/EventLoop.h"

namespace pagoro::test {

void RecordingObserver::slotAppeared(int slot, const std::string& label, bool) {
    ++shown;
    labels.emplace_back(slot, label);
    // Called last, so the callback already finds the new label and count recorded.
    if (onAppeared) onAppeared(slot);
}

std::vector<PanelColour> RecordingObserver::colourSequence() const {
    std::vector<PanelColour> sequence;
    for (const auto& [slot, colour] : colours) sequence.push_back(colour);
    return sequence;
}

std::vector<TransferResult> RecordingObserver::results() const {
    std::vector<TransferResult> list;
    for (const Finished& entry : finished) list.push_back(entry.result);
    return list;
}

EngineTest::EngineTest() {
    ensureCoreApplication();
    // EXPECT and not ASSERT, because the fatal form returns from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(server.start());
    engine.setConfigFileName("/home/anna/configs/test.pgr");
    // Handed over afterwards, since pageSaving is itself built from the engine.
    engine.setPageSaving(&pageSaving);
    pageSaving.selectedPatterns = [] { return std::string("*.gif;*.jpg"); };
    pageSaving.reportSavedFile = [this](const std::string& path) { reportedFiles.push_back(path); };
}

EngineTest::~EngineTest() = default;

QueueRecord EngineTest::fileLine(const std::string& address, const std::string& savePath) const {
    QueueRecord line;
    line.address = address;
    line.savePath = savePath;
    line.modifiedMode.assign(1, '0');  // not = "0": g++ 12 warns falsely (-Wrestrict)
    line.overwrite = true;
    line.end = QueueLineEnd::AfterThumbs;
    return line;
}

void EngineTest::queue(const QueueRecord& line) {
    engine.append(writeQueueRecord(line), false);
    engine.loadlist();
}

bool EngineTest::waitFinished(std::size_t count, int timeoutMs) {
    return spinUntil([&] { return observer.finished.size() >= count; }, timeoutMs);
}

bool EngineTest::waitIdle(int timeoutMs) {
    // Only an idle report that arrives after this call counts. If the engine has already gone idle
    // and nothing new starts, the wait runs to its deadline and returns false.
    const int before = observer.idle;
    return spinUntil([&] { return observer.idle > before && engine.ActiveConnections() == 0; }, timeoutMs);
}

bool EngineTest::waitQueueDone(std::size_t finishedBefore, int timeoutMs) {
    return spinUntil(
        [&] {
            // The empty queue matters: between two lines there can be a moment when no connection
            // is active. Take finishedBefore before queuing the line.
            return observer.finished.size() > finishedBefore && engine.ActiveConnections() == 0 &&
                   engine.DownloadQueue.empty();
        },
        timeoutMs);
}

bool EngineTest::waitNoTransfers(int timeoutMs) {
    return spinUntil([&] { return engine.ActiveConnections() == 0 && engine.PanelCount() == 0; }, timeoutMs);
}

std::vector<std::string> EngineTest::requestTargets() const {
    std::vector<std::string> targets;
    for (const ReceivedRequest& request : server.requests()) targets.push_back(request.target);
    return targets;
}

}  // namespace pagoro::test
