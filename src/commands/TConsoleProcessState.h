#pragma once

// No process yet, running, ended with exit code 0, ended otherwise (or never started).
enum TConsoleProcessState { cpNone, cpRun, cpOk, cpError };
