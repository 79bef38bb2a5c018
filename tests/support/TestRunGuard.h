#pragma once

// What keeps a green run honest, for every test executable:
//
// - A test that runs past its time (SORVANE_TEST_HANG_SECONDS, 300 unless
//   set), counted from its own start, ends the process with its name, so a
//   hang is named in minutes, not when the whole suite's limit runs out hours
//   later. The time before the first test, between tests (named after the
//   test before) and after the last is watched too, never with less than
//   300 s: the start of the application on a busy machine is no test's.
// - Each test that skipped, or was disabled, is appended with its reason to
//   the file that SORVANE_SKIPPED_LOG names (one line each, from every
//   process of the run), so the run can list them at its close.
// - A run whose filter selected no test at all fails: the entry that asked
//   for tests expected some to run.
namespace TestRunGuard {

// Before RUN_ALL_TESTS(), after InitGoogleTest().
void install(const char *program);

// The exit status of the run: RUN_ALL_TESTS()'s, or a failure when no test
// was selected.
int finish(int status);

} // namespace TestRunGuard
