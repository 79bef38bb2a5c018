#pragma once

#include <functional>
#include <memory>
#include <optional>

// The desktop's default sound output: its main volume and its mute, through
// the sound server (PulseAudio, or PipeWire's PulseAudio service).
class SpeakerOutput
{
public:
    virtual ~SpeakerOutput();

    // Looks the default output up; false when there is none or no sound
    // server answers. The other calls act on what this found.
    virtual bool openDefaultOutput() = 0;
    // The main volume, where 1 is the output's normal full volume (the 100 %
    // of the desktop's sound settings); nothing when it cannot be read.
    virtual std::optional<double> volume() = 0;
    // Sets the main volume, keeping the balance between channels.
    virtual void setVolume(double volume) = 0;
    virtual void setMuted(bool muted) = 0;

    using Factory = std::function<std::unique_ptr<SpeakerOutput>()>;
    // A new handle from the installed factory (the sound server by default).
    static std::unique_ptr<SpeakerOutput> create();
    // Replaces the factory; an empty one restores the system's. For tests.
    static void setFactory(Factory factory);
};

// Keeps an adhan from being lost to a muted or nearly silent output.
namespace MacSpeaker {

// On the default output, raises a main volume below 0.35 to 0.55 and clears
// the mute. Never fails visibly: without a sound server it does nothing (and
// says so once in the diagnostics). Handed to the sound thread: returns at
// once, and the sound handed over after it finds the output audible.
void makeAudible();

// The same, done on the calling thread: it waits on the sound server (a
// couple of seconds at most for each question when the server hangs), so
// never on the interface thread.
void makeAudibleNow();

} // namespace MacSpeaker
