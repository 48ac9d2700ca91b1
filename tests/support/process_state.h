// The process-wide records of the program, put back in the state a fresh start leaves
// them in, so that no test sees what another test left behind.
#pragma once

// The start whose state a test begins from: the command line's defaults (Keep Aspect
// Ratio on) or the window's.
enum class StartMode { kCommandLine, kWindow };

// Builds the text and format tables, sets every option to its default for the mode,
// starts a fresh job (the fields a run keeps between jobs cleared too), clears the job
// progress, opens the worker's gate and removes the worker's line sink. The run-time
// fields of the settings (settings path, lock) are left as they are.
void ResetProcessState(StartMode mode = StartMode::kCommandLine);

// Resets the records when it is made and again when it goes: a member of a fixture
// gives each test a fresh start and leaves a fresh state behind it.
class ProcessStateGuard {
  public:
    explicit ProcessStateGuard(StartMode mode = StartMode::kCommandLine) : mode_(mode) {
        ResetProcessState(mode_);
    }
    ~ProcessStateGuard() { ResetProcessState(mode_); }
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

  private:
    StartMode mode_;
};
