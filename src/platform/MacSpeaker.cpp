#include "platform/MacSpeaker.h"

#include "platform/Diagnostics.h"
#include "platform/FactorySlot.h"
#include "platform/SoundThread.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/volume.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>

using namespace std::chrono_literals;

namespace {

FactorySlot<SpeakerOutput> speakerFactory;

// A sound server answers a local socket at once; this only bounds a server
// that hangs, so the sound handed over after this is never held up for long.
constexpr auto serverPatience = 2s;

// One short conversation with the sound server, on a private main loop run
// only while this object waits for an answer.
class PulseSpeakerOutput final : public SpeakerOutput
{
public:
    PulseSpeakerOutput()
        : m_loop(pa_mainloop_new())
    {
        if (m_loop)
            m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Sorvane");
    }

    ~PulseSpeakerOutput() override
    {
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

    PulseSpeakerOutput(const PulseSpeakerOutput &) = delete;
    PulseSpeakerOutput &operator=(const PulseSpeakerOutput &) = delete;

    bool openDefaultOutput() override
    {
        if (!connect()) {
            static std::atomic<bool> told = false;
            if (!told.exchange(true))
                Diagnostics::log(QStringLiteral(
                    "no sound server answers: the output's volume and mute are left as they are"));
            return false;
        }
        std::string sink;
        const bool named = finish(pa_context_get_server_info(
            m_context,
            [](pa_context *, const pa_server_info *info, void *out) {
                if (info && info->default_sink_name)
                    *static_cast<std::string *>(out) = info->default_sink_name;
            },
            &sink));
        if (!named || sink.empty())
            return false;

        m_found = false;
        finish(pa_context_get_sink_info_by_name(
            m_context, sink.c_str(),
            [](pa_context *, const pa_sink_info *info, int eol, void *self) {
                if (eol > 0 || !info)
                    return;
                auto *output = static_cast<PulseSpeakerOutput *>(self);
                output->m_volume = info->volume;
                output->m_found = true;
            },
            this));
        if (m_found)
            m_sink = sink;
        return m_found;
    }

    std::optional<double> volume() override
    {
        if (!m_found || !pa_cvolume_valid(&m_volume))
            return std::nullopt;
        // The server keeps 1/65536 steps, and a volume set as a percentage is
        // cut down to one (35 % is 22937, just under 0.35). Four places undo
        // that, so a volume reads as the percentage it was set to.
        const double volume = double(pa_cvolume_max(&m_volume)) / double(PA_VOLUME_NORM);
        return std::round(volume * 10000) / 10000;
    }

    void setVolume(double volume) override
    {
        if (!m_found || !pa_cvolume_valid(&m_volume))
            return;
        pa_cvolume target = m_volume;
        pa_cvolume_scale(&target, pa_volume_t(volume * double(PA_VOLUME_NORM) + 0.5));
        finish(pa_context_set_sink_volume_by_name(m_context, m_sink.c_str(), &target, nullptr,
                                                  nullptr));
    }

    void setMuted(bool muted) override
    {
        if (m_found)
            finish(pa_context_set_sink_mute_by_name(m_context, m_sink.c_str(), muted ? 1 : 0,
                                                    nullptr, nullptr));
    }

private:
    bool connect()
    {
        if (!m_context
            || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        runUntil([this] {
            const pa_context_state_t state = pa_context_get_state(m_context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        return pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }

    // Waits for an operation; false when it could not be sent or took too long.
    bool finish(pa_operation *operation)
    {
        if (!operation)
            return false;
        const bool done = runUntil(
            [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        if (!done)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return done;
    }

    template<typename Done>
    bool runUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + serverPatience;
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0us || pa_mainloop_prepare(m_loop, int(left.count())) < 0
                || pa_mainloop_poll(m_loop) < 0 || pa_mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }

    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    std::string m_sink;
    pa_cvolume m_volume{};
    bool m_found = false;
};

} // namespace

SpeakerOutput::~SpeakerOutput() = default;

std::unique_ptr<SpeakerOutput> SpeakerOutput::create()
{
    return speakerFactory.make([] { return std::make_unique<PulseSpeakerOutput>(); });
}

void SpeakerOutput::setFactory(Factory factory)
{
    speakerFactory.install(std::move(factory));
}

namespace MacSpeaker {

void makeAudible()
{
    SoundThread::post(&makeAudibleNow);
}

void makeAudibleNow()
{
    const std::unique_ptr<SpeakerOutput> output = SpeakerOutput::create();
    if (!output->openDefaultOutput())
        return;
    // 0.35 itself is loud enough: only a volume under it is raised.
    if (const std::optional<double> volume = output->volume(); volume && *volume < 0.35)
        output->setVolume(0.55);
    output->setMuted(false);
}

} // namespace MacSpeaker
