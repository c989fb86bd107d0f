// The calling convention of the game's text manager methods: the object pointer in ECX, stack
// arguments removed by the callee. Only 32-bit x86 has it; elsewhere the functions are plain.
#pragma once

#if defined(__i386__)
#define GLOSSMILL_GAME_METHOD __attribute__((thiscall))
#else
#define GLOSSMILL_GAME_METHOD
#endif

namespace glossmill::host {

// Runs the body of a function the game entered. Nothing may throw into the game: a failure (out
// of memory) ends the body and leaves what it did so far.
template <class Body>
void Guarded(Body body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

}  // namespace glossmill::host
