#pragma once

namespace velto {

// The two interface sounds, played from the sound sources "ClickAudio" and "CloseAudio" under
// "Canvas". Each call looks the source up again; a replay restarts the sound rather than overlapping.
class Utils {
public:
    // The click: an action is taken or a panel opens.
    static void PlayClickAudio();
    // The close: a quantity dialog is confirmed or cancelled.
    static void PlayCloseAudio();
};

} // namespace velto
