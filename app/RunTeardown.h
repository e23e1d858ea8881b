#pragma once

// Ends a run in order when it goes out of scope, also when an exception leaves the run: the quit
// hooks, the task pool, the scene and the managers go while everything they use still exists,
// never later in the process's own exit.
class RunTeardown {
public:
    RunTeardown() = default;
    ~RunTeardown();
    RunTeardown(const RunTeardown&) = delete;
    RunTeardown& operator=(const RunTeardown&) = delete;
};
