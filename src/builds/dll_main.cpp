// The library load notification of every plug-in: success for every reason, and nothing else.
// All work starts in static initialisation (see each build's entry). Declared with plain types:
// BOOL is int and DWORD is unsigned long on 32-bit Windows, so no Windows header is needed here.
extern "C" int __stdcall DllMain(void* /*module*/, unsigned long /*reason*/, void* /*reserved*/) {
    return 1;
}
