#pragma once
// One file copied by the engine's DoFileRecovery with a request of the program's own, so
// that the engine's word on how the copy ended is read back from the request rather than
// guessed from the output. The copy runs on a thread of its own while the GUI thread
// handles events (the engine's progress messages among them), and that thread is always
// joined.
//
// Kept apart from the request's layout: the engine's header that holds it also declares
// the engine's namespace, which the wizard's engine() table accessor cannot stand beside.

struct RecoveryRequest;

// Runs the copy `request` asks for; false when it never ran (no thread started, or
// another long action holds the busy gate).
bool RunEngineCopy(RecoveryRequest& request);
