// The one source of the target whose precompiled header every test program
// reuses (CMakeLists.txt, ORBA_PCH): it has nothing of its own.
