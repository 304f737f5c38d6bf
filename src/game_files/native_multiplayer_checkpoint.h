#pragma once

#include "game_files/native_checkpoint.h"

namespace tvn::runtime {

// A multiplayer game's native state: a local championship of two to eight players (or its main
// menu), the track-end flag of the continuation included. Its binary form is the "TVMP"
// MultiplayerCheckpoint (multiplayer_checkpoint.h).
struct NativeMultiplayerCheckpoint : NativeGameState {
    // The rules every multiplayer state keeps, checked in this order; each failure a
    // std::runtime_error: "Invalid multiplayer continuation", "Invalid multiplayer state", per
    // driver slot "Invalid multiplayer roster or damage" and, for the players' slots,
    // "Multiplayer standings contain an inactive driver", "Invalid multiplayer driver name",
    // "Unnamed multiplayer driver"; then "Invalid multiplayer selection", "Invalid multiplayer
    // track selection", "Invalid multiplayer track map", "Invalid multiplayer main menu",
    // "Multiplayer page and report state differ", for a championship "Multiplayer championship
    // context differs", "Invalid multiplayer round configuration", "Invalid multiplayer active
    // driver configuration", "Multiplayer track configuration differs", "Invalid multiplayer
    // report stage", "Invalid multiplayer turn", otherwise "Track-end flag outside multiplayer
    // championship"; then "Invalid prepared multiplayer matchup", "Invalid multiplayer finish
    // display", "Invalid multiplayer finish colour", "Invalid multiplayer finish timing",
    // "Invalid multiplayer record notice stage", "Invalid multiplayer record notice".
    void validate() const;

    // Over the shared state's equality, so that a field added here is compared too.
    friend bool operator==(const NativeMultiplayerCheckpoint&,
                           const NativeMultiplayerCheckpoint&) = default;
};

}  // namespace tvn::runtime
