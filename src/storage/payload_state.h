#pragma once

#include <exception>
#include <new>

#include "storage/saved_game_read.h"

namespace tvn::runtime {

// The state of a saved payload by what reading it does: Valid when `read` returns, Unsupported
// when it throws an `Unsupported` (a file that must never be overwritten), Damaged for any other
// exception. Running out of memory says nothing about the file and passes through.
template <class Unsupported, class Read>
SavedGameFileState payloadStateOf(Read&& read) {
    try {
        read();
    } catch (const Unsupported&) {
        return SavedGameFileState::Unsupported;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return SavedGameFileState::Damaged;
    }
    return SavedGameFileState::Valid;
}

}  // namespace tvn::runtime
