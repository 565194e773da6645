#pragma once
// An engine stand-in for recovery runs: DoFileRecovery writes a known pattern of the
// record's size into the target on the calling thread, in pieces, posting the percent
// after each piece and stopping once the WorkFlag reads 0, as the engine's writer does,
// and says in the request how the copy ended.
// FileGetPath answers from a table. While it lives, engine() is its table.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/records.h"
#include "wizard/bridge/engine_api.h"

class CopyEngine {
public:
    explicit CopyEngine(EngineSettings& settings);
    // Waits for its copies, then puts the previous table back.
    ~CopyEngine();
    CopyEngine(const CopyEngine&) = delete;
    CopyEngine& operator=(const CopyEngine&) = delete;

    // Byte `offset` of the data of the file with that record number.
    static std::uint8_t PatternByte(std::uint64_t recordNumber, std::uint64_t offset);

    std::map<std::uint64_t, std::u16string> paths;  // by record number
    std::uint64_t pieceSize = 4096;
    bool refuseToStart = false;  // DoFileRecovery refuses the request: nothing is created
    // Each copy stops before this piece until Release() (SIZE_MAX: never).
    std::size_t holdBeforePiece = SIZE_MAX;
    // A stop that comes while the copy is held ends it before that piece is written, as
    // one during the engine's reads does; an output with nothing written is deleted.
    bool stopsWhileReading = false;

    // Waits until a copy is held, then lets it go on.
    bool WaitUntilHeld();
    void Release();

    struct Call {
        std::string target;  // as given, UTF-8
        std::uint64_t size;
    };
    std::vector<Call> Calls() const;

private:
    static int DoFileRecovery(RecoveryRequest* request);
    static const char16_t* FileGetPath(FoundFileRecord* record);
    void Run(RecoveryRequest& request);

    EngineSettings& settings_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
    int running_ = 0;
    bool held_ = false;
    bool released_ = false;
    EngineApi table_{};
    ScopedEngineApi installed_;
};
