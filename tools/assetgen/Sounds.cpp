// The cabinet's sounds, synthesised from scratch: a handful of voices
// (band-limited pulse and saw, triangle, two-operator FM, noise drums,
// formant voice), a small room reverb, and one recipe per catalogue item.
//
// Every sound is exactly its catalogue length. Looped items are rendered on
// a circular buffer: note tails and the reverb's echo run past the end into
// the beginning, so the last sample leads straight into the first and the
// loop has no click. All randomness comes from fixed seeds.
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/LittleEndian.h"
#include "tools/assetgen/Output.h"

extern char** environ;

namespace korvath::gen {

namespace {

constexpr double kRate = kWaveRate;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// xorshift64*: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double Uniform() {  // [0, 1)
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
    }
    double Noise() { return Uniform() * 2 - 1; }

private:
    uint64_t state_;
};

// A sound under construction. In a looped buffer every write wraps around.
struct Buffer {
    std::vector<double> s;
    bool loop = false;

    long Size() const { return static_cast<long>(s.size()); }
    void Add(long i, double v) {
        const long n = Size();
        if (loop) {
            i %= n;
            if (i < 0) i += n;
        } else if (i < 0 || i >= n) {
            return;
        }
        s[i] += v;
    }
};

double NoteFreq(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// PolyBLEP correction for a discontinuity at phase 0 (t in [0, 1), dt = f /
// rate).
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Attack-decay-sustain-release envelope; `len` is the held length.
double Adsr(double t, double len, double a, double d, double s, double r) {
    double held;
    const double tt = std::min(t, len);
    if (tt < a) {
        held = tt / a;
    } else {
        held = s + (1 - s) * std::exp(-(tt - a) / d);
    }
    if (t <= len) return held;
    return held * std::exp(-(t - len) / r);
}

enum class Voice { Pulse, Saw, Triangle, Bell, Keys, Brass, Flute };

struct Note {
    double Start;  // seconds
    double Length;
    double Freq;
    double Velocity;
};

// Renders one note of `voice` into the buffer.
void Play(Buffer& b, Voice voice, const Note& n) {
    const double tail = voice == Voice::Bell ? 1.2 : voice == Voice::Keys ? 0.5 : 0.12;
    const long first = std::lround(n.Start * kRate);
    const long count = std::lround((n.Length + tail) * kRate);
    const double dt = n.Freq / kRate;
    double phase = 0, modPhase = 0, lp = 0;
    for (long k = 0; k < count; ++k) {
        const double t = k / kRate;
        double v = 0;
        switch (voice) {
            case Voice::Pulse: {  // 25 % pulse with a gentle vibrato, softened
                const double vib = 1 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.2);
                phase += dt * vib;
                phase -= std::floor(phase);
                // +0.5 takes out the DC of a 25 % pulse, which would thump with the envelope
                double sq =
                    (phase < 0.25 ? 1.0 : -1.0) + 0.5 + Blep(phase, dt) - Blep(std::fmod(phase + 0.75, 1.0), dt);
                lp += (sq - lp) * 0.35;
                v = lp * 0.55 * Adsr(t, n.Length, 0.004, 0.09, 0.55, 0.05);
                break;
            }
            case Voice::Saw: {  // lead saw with a closing filter
                const double vib = 1 + 0.005 * std::sin(kTwoPi * 6 * t) * std::min(1.0, t / 0.15);
                phase += dt * vib;
                phase -= std::floor(phase);
                const double saw = 2 * phase - 1 - Blep(phase, dt);
                const double cut = 0.12 + 0.35 * std::exp(-t / 0.12);
                lp += (saw - lp) * cut;
                v = lp * 0.5 * Adsr(t, n.Length, 0.006, 0.15, 0.7, 0.06);
                break;
            }
            case Voice::Triangle: {  // bass
                phase += dt;
                phase -= std::floor(phase);
                const double tri = 4 * std::fabs(phase - 0.5) - 1;
                v = tri * 0.9 * Adsr(t, n.Length, 0.003, 0.25, 0.6, 0.04);
                break;
            }
            case Voice::Flute: {  // triangle with breath and slow vibrato
                const double vib = 1 + 0.006 * std::sin(kTwoPi * 4.8 * t) * std::min(1.0, t / 0.3);
                phase += dt * vib;
                phase -= std::floor(phase);
                const double tri = 4 * std::fabs(phase - 0.5) - 1;
                v = (tri + 0.15 * std::sin(kTwoPi * 2 * phase)) * 0.6 * Adsr(t, n.Length, 0.04, 0.3, 0.8, 0.1);
                break;
            }
            case Voice::Bell: {  // FM: inharmonic modulator, fading index
                modPhase += dt * 3.5;
                phase += dt;
                const double index = 2.2 * std::exp(-t / 0.25);
                v = std::sin(kTwoPi * phase + index * std::sin(kTwoPi * modPhase)) * 0.45 * std::exp(-t / 0.45) *
                    std::min(1.0, t / 0.002);
                break;
            }
            case Voice::Keys: {  // FM electric piano / harpsichord pluck
                modPhase += dt * 2;
                phase += dt;
                const double index = 1.4 * std::exp(-t / 0.08) + 0.3;
                const double env = Adsr(t, n.Length, 0.003, 0.18, 0.3, 0.12);
                v = std::sin(kTwoPi * phase + index * std::sin(kTwoPi * modPhase)) * 0.4 * env;
                break;
            }
            case Voice::Brass: {  // saw through a filter that opens with the attack
                phase += dt;
                phase -= std::floor(phase);
                const double saw = 2 * phase - 1 - Blep(phase, dt);
                const double env = Adsr(t, n.Length, 0.03, 0.2, 0.75, 0.09);
                lp += (saw - lp) * (0.05 + 0.3 * env);
                v = lp * 0.6 * env;
                break;
            }
        }
        b.Add(first + k, v * n.Velocity);
    }
}

// Drum hits.
void Kick(Buffer& b, double at, double vel) {
    const long first = std::lround(at * kRate);
    double phase = 0;
    for (long k = 0; k < static_cast<long>(0.25 * kRate); ++k) {
        const double t = k / kRate;
        phase += (45 + 110 * std::exp(-t / 0.03)) / kRate;
        b.Add(first + k, std::sin(kTwoPi * phase) * std::exp(-t / 0.09) * vel);
    }
}

void NoiseHit(Buffer& b, double at, double vel, double decay, double tone, double colour, uint64_t seed) {
    Rng rng(seed);
    const long first = std::lround(at * kRate);
    double lp = 0, prev = 0;
    for (long k = 0; k < static_cast<long>(decay * 6 * kRate); ++k) {
        const double t = k / kRate;
        const double n = rng.Noise();
        lp += (n - lp) * colour;            // colour: 1 = white, small = dark
        const double hp = lp - prev * 0.6;  // thin out the lows
        prev = lp;
        const double body = tone > 0 ? std::sin(kTwoPi * tone * t) * std::exp(-t / 0.03) : 0;
        b.Add(first + k, (hp + body * 0.8) * std::exp(-t / decay) * vel);
    }
}
void Snare(Buffer& b, double at, double vel, uint64_t seed) { NoiseHit(b, at, vel * 0.6, 0.05, 190, 0.7, seed); }
void Hat(Buffer& b, double at, double vel, uint64_t seed) { NoiseHit(b, at, vel * 0.25, 0.012, 0, 1.0, seed); }

// Parses a note line: space-separated "pitch/beats" tokens, pitches like
// A4, C#5, Bb3, chords joined with '+', "r" for a rest. Plays them one after
// the other from `startBeat`.
void Line(Buffer& b, Voice voice, double beat, double startBeat, const char* text, double vel) {
    double at = startBeat;
    const char* p = text;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        std::vector<int> pitches;
        bool rest = false;
        while (*p && *p != '/') {
            if (*p == 'r') {
                rest = true;
                ++p;
                continue;
            }
            static const int kStep[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
            int m = kStep[*p - 'A'];
            ++p;
            if (*p == '#')
                ++m, ++p;
            else if (*p == 'b')
                --m, ++p;
            const int octave = *p++ - '0';
            pitches.push_back(m + 12 * (octave + 1));
            if (*p == '+') ++p;
        }
        double len = 1;
        if (*p == '/') {
            char* end = nullptr;
            len = std::strtod(p + 1, &end);
            p = end;
        }
        // Notes on the beat a little stronger than those between: the tune swings.
        const double accent = std::fabs(at - std::round(at)) < 1e-9 ? 1.0 : 0.82;
        if (!rest)
            for (int m : pitches) Play(b, voice, {at * beat, len * beat * 0.92, NoteFreq(m), vel * accent});
        at += len;
    }
}

// A drum pattern: one character per step of `step` beats: k kick, s snare,
// h hat, K/S/H accented, '.' nothing.
void Drums(Buffer& b, double beat, double step, const char* pattern, double vel, uint64_t seed) {
    for (int i = 0; pattern[i]; ++i) {
        const double at = i * step * beat;
        const char c = pattern[i];
        const double v = (c >= 'A' && c <= 'Z') ? vel * 1.3 : vel;
        switch (c | 0x20) {
            case 'k': Kick(b, at, v); break;
            case 's': Snare(b, at, v, seed + i); break;
            case 'h': Hat(b, at, v, seed + i); break;
            default: break;
        }
    }
}

// A small Schroeder room: four damped combs into two all-passes. For a
// looped buffer the signal is run through three times and the last pass
// kept, so the echo of the end is heard at the beginning.
void Reverb(Buffer& b, double wet, double size = 1.0) {
    static const int kComb[4] = {557, 593, 641, 677};
    static const int kAll[2] = {277, 221};
    std::vector<std::vector<double>> comb(4), all(2);
    for (int i = 0; i < 4; ++i) comb[i].assign(static_cast<size_t>(kComb[i] * size), 0.0);
    for (int i = 0; i < 2; ++i) all[i].assign(kAll[i], 0.0);
    size_t ci[4] = {}, ai[2] = {};
    double damp[4] = {};
    std::vector<double> out(b.s.size());
    const int passes = b.loop ? 3 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t k = 0; k < b.s.size(); ++k) {
            const double x = b.s[k];
            double y = 0;
            for (int i = 0; i < 4; ++i) {
                const double d = comb[i][ci[i]];
                damp[i] += (d - damp[i]) * 0.6;
                comb[i][ci[i]] = x + damp[i] * 0.8;
                ci[i] = (ci[i] + 1) % comb[i].size();
                y += d;
            }
            y *= 0.25;
            for (int i = 0; i < 2; ++i) {
                const double d = all[i][ai[i]];
                all[i][ai[i]] = y + d * 0.5;
                ai[i] = (ai[i] + 1) % all[i].size();
                y = d - y * 0.5;
            }
            out[k] = x + y * wet;
        }
    }
    b.s = out;
}

// Second-order resonator (constant peak gain band-pass).
struct Resonator {
    double b0 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Tune(double f, double bandwidth) {
        const double w = kTwoPi * f / kRate;
        const double alpha = std::sin(w) * bandwidth / (2 * f);
        const double a0 = 1 + alpha;
        b0 = alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    double Step(double x) {
        const double y = b0 * (x - x2) - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A voiced syllable of the formant voice: breath `h` seconds, then a vowel
// with formants f1..f3 at a pitch gliding from f0a to f0b.
struct Syllable {
    double Start, Breath, Length, F0a, F0b;
    double F1, F2, F3;
    double Velocity;
};

void Speak(Buffer& b, const Syllable& s, uint64_t seed) {
    Rng rng(seed);
    Resonator r[3];
    r[0].Tune(s.F1, 90);
    r[1].Tune(s.F2, 120);
    r[2].Tune(s.F3, 200);
    const long first = std::lround(s.Start * kRate);
    const double total = s.Breath + s.Length;
    double phase = 0, sub = 0;
    for (long k = 0; k < static_cast<long>((total + 0.05) * kRate); ++k) {
        const double t = k / kRate;
        const double voicedT = t - s.Breath;
        double src = 0;
        if (voicedT > 0 && voicedT < s.Length) {
            const double f0 = s.F0a + (s.F0b - s.F0a) * voicedT / s.Length;
            const double dt = f0 * (1 + 0.01 * rng.Noise()) / kRate;
            phase += dt;
            phase -= std::floor(phase);
            sub += dt / 2;  // a growl an octave below
            sub -= std::floor(sub);
            const double env = std::min(1.0, voicedT / 0.02) * std::min(1.0, (s.Length - voicedT) / 0.05);
            src = (2 * phase - 1 - Blep(phase, dt) + 0.5 * (sub < 0.5 ? 1 : -1)) * env;
        }
        // Breath before the vowel, and a little through it.
        const double breathEnv = t < s.Breath ? std::sin(kPi * 0.5 * t / s.Breath) : (voicedT < s.Length ? 0.15 : 0);
        src += rng.Noise() * breathEnv * 0.8;
        const double v = r[0].Step(src) * 1.0 + r[1].Step(src) * 0.6 + r[2].Step(src) * 0.25;
        b.Add(first + k, v * s.Velocity);
    }
}

// ---- speech of the devil, through espeak-ng when it is there ----

bool ReadWav16(const std::string& path, std::vector<double>& out, int& rate) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> d;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    WaveView w;
    std::string why;
    if (!ParseWave(d.data(), d.size(), w, why) || w.CutShort || !w.Samples || w.Bits != 16 || w.Channels != 1)
        return false;
    rate = static_cast<int>(w.Rate);
    for (size_t k = 0; k + 1 < w.Bytes; k += 2) out.push_back(static_cast<int16_t>(LoadU16(w.Samples + k)) / 32768.0);
    return !out.empty();
}

// Runs espeak-ng for `text` at `speed` words a minute; false when it is
// missing or fails.
bool Espeak(const std::string& text, int speed, const std::string& path) {
    const std::string s = std::to_string(speed);
    const char* argv[] = {"espeak-ng", "-v", "en+m3",      "-p",         "20",   "-s",
                          s.c_str(),   "-w", path.c_str(), text.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int rc = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid, &status, 0)) == -1 && errno == EINTR) {
    }
    if (got != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Speech with its leading and trailing silence cut off.
std::vector<double> Trimmed(const std::vector<double>& v) {
    size_t a = 0, e = v.size();
    while (a < e && std::fabs(v[a]) < 0.01) ++a;
    while (e > a && std::fabs(v[e - 1]) < 0.01) --e;
    return {v.begin() + static_cast<long>(a), v.begin() + static_cast<long>(e)};
}

constexpr double kDevilStretch = 1.16;  // slowed down this much, the voice drops by about 2.5 semitones

// The phrase spoken into `b`, lowered and roughened, fitted to the buffer
// with room for the echo. False when the synthesiser is not available.
bool DevilPhrase(Buffer& b, const std::string& text, const std::string& scratch, int index) {
    const double room = b.Size() / kRate - 0.12;
    const std::string path = scratch + "/speech-" + std::to_string(index) + ".wav";
    std::vector<double> speech;
    for (int speed = 140; speed <= 320; speed += 20) {
        std::vector<double> raw;
        int rate = 0;
        if (!Espeak(text, speed, path) || !ReadWav16(path, raw, rate) || rate <= 0) {
            std::remove(path.c_str());
            return false;
        }
        speech = Trimmed(raw);
        // Length after resampling to the wave rate and slowing down.
        const double seconds = speech.size() / static_cast<double>(rate) * kDevilStretch;
        if (seconds <= room || speed == 320) {
            // Resample to kRate, stretched: linear interpolation is enough for
            // speech.
            const double step = rate / kRate / kDevilStretch;
            const long first = std::lround(0.04 * kRate);
            double lp = 0;
            for (long k = 0; first + k < b.Size(); ++k) {
                const double pos = k * step;
                const size_t i = static_cast<size_t>(pos);
                if (i + 1 >= speech.size()) break;
                const double x = speech[i] + (speech[i + 1] - speech[i]) * (pos - i);
                lp += (std::tanh(2.5 * x) - lp) * 0.5;  // a little grit, then darker
                b.Add(first + k, lp);
            }
            break;
        }
    }
    std::remove(path.c_str());
    return true;
}

// Without a speech synthesiser: a low muttering of formant syllables.
void DevilMutter(Buffer& b, uint64_t seed) {
    static const double kVowels[5][3] = {
        {700, 1100, 2500}, {450, 800, 2800}, {300, 2200, 3000}, {550, 1700, 2500}, {350, 650, 2400}};
    Rng rng(seed);
    const double total = b.Size() / kRate - 0.2;
    for (double at = 0.05; at + 0.2 < total;) {
        const double len = 0.1 + 0.12 * rng.Uniform();
        const auto& v = kVowels[static_cast<int>(rng.Uniform() * 5)];
        const double f0 = 85 + 25 * rng.Uniform();
        Speak(b, {at, 0.03, len, f0, f0 * 0.9, v[0], v[1], v[2], 0.9}, seed + static_cast<uint64_t>(at * 1000));
        at += len + 0.05 + (rng.Uniform() < 0.2 ? 0.15 : 0.0);
    }
}

// ---- the recipes ----

void ReelsStart(Buffer& b) {
    // A motor spinning up: rising buzz, ratchet clicks speeding up, a thump at
    // the start.
    Rng rng(1);
    const double len = b.Size() / kRate;
    double phase = 0, click = 0, lp = 0;
    for (long k = 0; k < b.Size(); ++k) {
        const double t = k / kRate;
        const double up = std::min(1.0, t / (len * 0.7));
        const double f = 28 + 95 * up * up;
        phase += f / kRate;
        phase -= std::floor(phase);
        const double buzz = (2 * phase - 1 - Blep(phase, f / kRate));
        lp += (buzz + 0.3 * rng.Noise() - lp) * (0.08 + 0.1 * up);
        const double env = std::min(1.0, t / 0.15) * std::min(1.0, (len - t) / 0.35);
        b.s[k] += lp * 0.8 * env;
        click += (6 + 30 * up) / kRate;  // ratchet
        if (click >= 1) {
            click -= 1;
            NoiseHit(b, t, 0.35 * env, 0.004, 2400, 1.0, 100 + k);
        }
    }
    Kick(b, 0.0, 0.9);
    Reverb(b, 0.15);
}

void StopThunk(Buffer& b, double at, double vel, uint64_t seed) {
    const long first = std::lround(at * kRate);
    double phase = 0;
    for (long k = 0; k < static_cast<long>(0.3 * kRate); ++k) {
        const double t = k / kRate;
        phase += (55 + 70 * std::exp(-t / 0.02)) / kRate;
        b.Add(first + k, std::sin(kTwoPi * phase) * std::exp(-t / 0.07) * vel);
    }
    NoiseHit(b, at, vel * 0.7, 0.015, 320, 0.25, seed);            // the wooden knock
    NoiseHit(b, at + 0.002, vel * 0.25, 0.004, 0, 1.0, seed + 7);  // the latch
}

void Stop(Buffer& b) {
    StopThunk(b, 0.0, 1.0, 11);
    Reverb(b, 0.2);
}

void WinStop(Buffer& b) {
    StopThunk(b, 0.0, 0.9, 21);
    Play(b, Voice::Bell, {0.02, 0.3, NoteFreq(88), 0.5});   // E6
    Play(b, Voice::Bell, {0.06, 0.3, NoteFreq(93), 0.35});  // A6
    Reverb(b, 0.25);
}

void WinTada(Buffer& b) {
    const double beat = 0.11;
    Line(b, Voice::Brass, beat, 0, "A4/1 C#5/1 E5/1 A5/4", 0.55);
    Line(b, Voice::Brass, beat, 3, "E4+A4+C#5/4", 0.35);
    Line(b, Voice::Triangle, beat, 0, "A2/3 A2/5", 0.5);
    Play(b, Voice::Bell, {3 * beat, 0.3, NoteFreq(93), 0.35});
    Reverb(b, 0.3);
}

void Blip(Buffer& b, const int* notes, int count, double step) {
    for (int i = 0; i < count; ++i) Play(b, Voice::Pulse, {i * step, step * 0.8, NoteFreq(notes[i]), 0.9});
    Reverb(b, 0.15);
}

void LineBeep(Buffer& b) {
    Play(b, Voice::Pulse, {0.0, 0.12, NoteFreq(81), 0.8});  // A5
    Play(b, Voice::Bell, {0.0, 0.12, NoteFreq(93), 0.25});
    Reverb(b, 0.35);
}

void Tic(Buffer& b) {
    NoiseHit(b, 0.0, 0.8, 0.003, 2200, 1.0, 31);
    Play(b, Voice::Bell, {0.0, 0.02, NoteFreq(100), 0.4});
}

void CardFlip(Buffer& b) {
    // Air swept past a card: noise through a resonance gliding upwards, then a
    // snap.
    Rng rng(41);
    Resonator r;
    const double len = b.Size() / kRate;
    for (long k = 0; k < b.Size(); ++k) {
        const double t = k / kRate;
        if (k % 32 == 0) r.Tune(900 + 3500 * t / len, 1400);
        const double env = std::sin(kPi * std::min(1.0, t / (len * 0.8)));
        b.s[k] += r.Step(rng.Noise()) * env * 1.4;
    }
    NoiseHit(b, len * 0.72, 0.5, 0.004, 1500, 1.0, 42);
}

void WinCard(Buffer& b) {
    Play(b, Voice::Bell, {0.0, 0.15, NoteFreq(88), 0.6});  // E6
    Play(b, Voice::Bell, {0.09, 0.3, NoteFreq(93), 0.6});  // A6
    Play(b, Voice::Bell, {0.09, 0.3, NoteFreq(97), 0.3});  // C#7
    Reverb(b, 0.35);
}

void Chert(Buffer& b) {
    // "HO ho ho ho", each lower and softer than the one before.
    const double f0[4] = {128, 112, 100, 90};
    for (int i = 0; i < 4; ++i)
        Speak(b, {0.02 + i * 0.29, 0.05, 0.19, f0[i], f0[i] * 0.85, 480, 820, 2600, 1.0 - i * 0.15}, 51 + i);
    Reverb(b, 0.4, 1.3);
}

void Bill(Buffer& b) {
    // The acceptor's rollers pull the note in, then a confirming ding.
    Rng rng(61);
    double phase = 0, lp = 0;
    for (long k = 0; k < static_cast<long>(0.16 * kRate); ++k) {
        const double t = k / kRate;
        phase += 140 / kRate;
        phase -= std::floor(phase);
        lp += ((phase < 0.5 ? 1 : -1) * 0.5 + rng.Noise() * 0.5 - lp) * 0.15;
        b.s[k] += lp * std::min(1.0, t / 0.01) * std::min(1.0, (0.16 - t) / 0.02);
    }
    Play(b, Voice::Bell, {0.16, 0.08, NoteFreq(84), 0.5});  // C6
    Reverb(b, 0.15);
}

void Barrel(Buffer& b) {
    // A barrel rolling on boards: a low rumble pulsing with each turn, wooden
    // knocks.
    Rng rng(71);
    double lp = 0;
    const double len = b.Size() / kRate;
    for (long k = 0; k < b.Size(); ++k) {
        const double t = k / kRate;
        lp += (rng.Noise() - lp) * 0.03;
        const double turn = 0.6 + 0.4 * std::sin(kTwoPi * 9 * t);
        b.s[k] += lp * 3.0 * turn * std::min(1.0, t / 0.03) * std::min(1.0, (len - t) / 0.12);
    }
    for (int i = 0; i < 4; ++i) NoiseHit(b, 0.02 + i * 0.105, 0.5, 0.02, 170 + 15 * i, 0.2, 72 + i);
    Reverb(b, 0.2);
}

void BarrelOpen(Buffer& b) {
    // The lid creaks (stick-slip pulses through the wood's resonances) and pops.
    Rng rng(81);
    Resonator r1, r2;
    r1.Tune(620, 70);
    r2.Tune(1350, 110);
    const double creak = 0.8;
    double phase = 0;
    for (long k = 0; k < static_cast<long>(creak * kRate); ++k) {
        const double t = k / kRate;
        const double rate = 35 + 45 * std::sin(kPi * t / creak) + 10 * std::sin(kTwoPi * 3 * t);
        phase += rate * (1 + 0.1 * rng.Noise()) / kRate;
        double pulse = 0;
        if (phase >= 1) {
            phase -= 1;
            pulse = 1;
        }
        const double env = std::sin(kPi * t / creak);
        b.s[k] += (r1.Step(pulse) * 25 + r2.Step(pulse) * 15) * env;
    }
    NoiseHit(b, creak, 0.9, 0.03, 140, 0.3, 82);
    Kick(b, creak, 0.5);
    Reverb(b, 0.3);
}

void BonusEnd(Buffer& b) {
    const double beat = 0.075;
    Line(b, Voice::Keys, beat, 0, "E5/1 C5/1 A4/1 E5+A5/3", 0.7);
    Line(b, Voice::Triangle, beat, 3, "A2/3", 0.6);
    Reverb(b, 0.3);
}

void CrazyStart(Buffer& b) {
    // A drum roll and a rising sweep, then the big chord.
    const double hit = 1.55;
    for (int i = 0; i < 28; ++i) {
        const double t = hit * i / 28.0;
        Kick(b, t, 0.15 + 0.5 * t / hit);
        NoiseHit(b, t, 0.1 + 0.3 * t / hit, 0.03, 0, 0.4, 900 + i);
    }
    Rng rng(91);
    Resonator r;
    for (long k = 0; k < static_cast<long>(hit * kRate); ++k) {
        const double t = k / kRate;
        if (k % 32 == 0) r.Tune(300 + 3000 * (t / hit) * (t / hit), 500);
        b.s[k] += r.Step(rng.Noise()) * 1.2 * t / hit;
    }
    Line(b, Voice::Brass, 1.0, hit, "A3+E4+A4+C5/1", 0.45);
    Line(b, Voice::Triangle, 1.0, hit, "A1/1", 0.7);
    Play(b, Voice::Bell, {hit, 0.4, NoteFreq(81), 0.4});
    Kick(b, hit, 1.0);
    NoiseHit(b, hit, 0.5, 0.25, 0, 0.9, 95);  // the cymbal
    Reverb(b, 0.4, 1.3);
}

// ---- music loops ----

void PokerEnterMusic(Buffer& b) {  // double-up: tense, A harmonic minor
    const double beat = b.Size() / kRate / 16;
    Line(b, Voice::Triangle, beat, 0,
         "A2/.5 A2/.5 A2/.5 A2/.5 A2/.5 A2/.5 A2/.5 A2/.5 F2/.5 F2/.5 F2/.5 "
         "F2/.5 F2/.5 F2/.5 F2/.5 F2/.5 "
         "D2/.5 D2/.5 D2/.5 D2/.5 E2/.5 E2/.5 E2/.5 E2/.5 E2/.5 E2/.5 E2/.5 "
         "E2/.5 E2/.5 E2/.5 G#2/.5 B2/.5",
         0.4);
    Line(b, Voice::Keys, beat, 0,
         "A3+C4+E4/1.5 A3+C4+E4/2.5 F3+A3+C4/1.5 F3+A3+C4/2.5 D3+F3+A3/2 "
         "E3+G#3+B3/2 E3+G#3+B3+D4/1.5 "
         "E3+G#3+B3+D4/2.5",
         0.3);
    Line(b, Voice::Pulse, beat, 0,
         "A4/.5 C5/.5 E5/.5 C5/.5 A4/.5 C5/.5 E5/.5 F5/.5 F4/.5 A4/.5 C5/.5 "
         "A4/.5 F4/.5 A4/.5 C5/.5 D5/.5 "
         "D5/.5 F5/.5 A4/.5 F5/.5 E5/.5 G#4/.5 B4/.5 E5/.5 G#4/.5 B4/.5 E5/.5 "
         "G#5/.5 F5/.5 E5/.5 D5/.5 B4/.5",
         0.5);
    Drums(b, beat, 0.25, "k.h.s.h.k.hhs.h.k.h.s.h.k.hhs.h.k.h.s.h.k.hhs.h.k.h.s.h.k.hhsshs", 0.45, 1100);
    Reverb(b, 0.3);
}

void BonusMusic(Buffer& b) {  // bonus game: a lively jig in D minor
    const double beat = b.Size() / kRate / 8;
    Line(b, Voice::Triangle, beat, 0, "D2/1 A2/1 D2/1 A2/1 A1/1 E2/1 A1/1 C#2/1", 0.45);
    Line(b, Voice::Keys, beat, 0,
         "r/.5 D3+F3+A3/.5 r/.5 D3+F3+A3/.5 r/.5 D3+F3+A3/.5 r/.5 D3+F3+A3/.5 "
         "r/.5 C#3+E3+G3/.5 r/.5 C#3+E3+G3/.5 r/.5 C#3+E3+A3/.5 r/.5 C#3+E3+G3/.5",
         0.3);
    Line(b, Voice::Pulse, beat, 0,
         "D5/.5 E5/.5 F5/.5 A5/.5 G5/.5 F5/.5 E5/.5 D5/.5 C#5/.5 E5/.5 A5/.5 "
         "G5/.5 F5/.5 E5/.5 C#5/.5 A4/.5",
         0.45);
    Line(b, Voice::Flute, beat, 0, "A5/2 F5/2 E5/2 G5/2", 0.12);
    Drums(b, beat, 0.25, "K.h.s.h.k.hks.h.K.h.s.h.k.hks.hs", 0.5, 1200);
    Reverb(b, 0.3);
}

void PayoutMusic(Buffer& b) {  // waiting for the attendant: slow, A minor
    const double beat = b.Size() / kRate / 8;
    Line(b, Voice::Triangle, beat, 0, "A2/2 G2/2 F2/2 E2/2", 0.42);
    Line(b, Voice::Bell, beat, 0,
         "A3/.5 C4/.5 E4/.5 A4/.5 G3/.5 B3/.5 D4/.5 G4/.5 F3/.5 A3/.5 C4/.5 "
         "F4/.5 E3/.5 G#3/.5 B3/.5 E4/.5",
         0.3);
    Line(b, Voice::Flute, beat, 0, "E5/1 C5/1 D5/1 B4/1 C5/1 A4/1 B4/1.5 G#4/.5", 0.4);
    Drums(b, beat, 1, "h.h.h.h.", 0.3, 1300);
    Reverb(b, 0.4, 1.2);
}

void SuperWinMusic(Buffer& b) {  // super win: driving, E minor
    const double beat = b.Size() / kRate / 16;
    Line(b, Voice::Triangle, beat, 0,
         "E2/.5 E3/.5 E2/.5 E3/.5 E2/.5 E3/.5 E2/.5 E3/.5 C2/.5 C3/.5 C2/.5 "
         "C3/.5 C2/.5 C3/.5 C2/.5 C3/.5 "
         "D2/.5 D3/.5 D2/.5 D3/.5 D2/.5 D3/.5 D2/.5 D3/.5 B1/.5 B2/.5 B1/.5 "
         "B2/.5 B1/.5 B2/.5 D#2/.5 F#2/.5",
         0.42);
    Line(b, Voice::Brass, beat, 0,
         "E3+G3+B3/1.5 E3+G3+B3/2.5 C3+E3+G3/1.5 C3+E3+G3/2.5 D3+F#3+A3/1.5 "
         "D3+F#3+A3/2.5 "
         "B2+D#3+F#3/1.5 B2+D#3+F#3+A3/2.5",
         0.22);
    Line(b, Voice::Saw, beat, 0,
         "E5/.5 G5/.5 B5/1 A5/.5 G5/.5 F#5/1 E5/.5 G5/.5 C6/1 B5/.5 A5/.5 G5/1 "
         "F#5/.5 A5/.5 D6/1 C6/.5 B5/.5 A5/1 B5/.5 A5/.5 G5/.5 F#5/.5 D#5/1 B4/1",
         0.4);
    Drums(b, beat, 0.25, "K.h.S.h.k.hkS.h.K.h.S.h.k.hkS.h.K.h.S.h.k.hkS.h.K.h.S.h.k.kkSsSs", 0.5, 1400);
    Reverb(b, 0.3);
}

const char* const kRemarks[12] = {
    "Feeling lucky, mortal?",
    "Spin again!",
    "Ha!",
    "Your soul is mine.",
    "Every coin you feed me keeps my fire warm. Go on, spin.",
    "The reels never sleep, and neither do I. Come closer, the fire is warm.",
    "Care to double it, mortal?",
    "So close.",
    "Fortune favours the bold.",
    "I have waited a thousand years for a player like you.",
    "Don't stop now, friend.",
    "The house always wins. Well... almost.",
};

void Remark(Buffer& b, int index, const std::string& scratch) {
    if (!DevilPhrase(b, kRemarks[index - 22], scratch, index)) DevilMutter(b, 2200 + index);
    Reverb(b, 0.35, 1.3);
}

// Gain to the common loudness, bounded so that nothing clips, then 8 bits.
std::vector<uint8_t> Finish(Buffer& b) {
    const long n = b.Size();
    if (b.loop) {
        double mean = 0;
        for (double v : b.s) mean += v;
        mean /= n;
        for (double& v : b.s) v -= mean;  // a constant offset is harmless in a loop, but costs headroom
    } else {
        // Fade the very edges so the sound starts and ends at rest.
        const long in = std::min<long>(n / 4, 22), out = std::min<long>(n / 4, 220);
        for (long k = 0; k < in; ++k) b.s[k] *= static_cast<double>(k) / in;
        for (long k = 0; k < out; ++k) b.s[n - 1 - k] *= static_cast<double>(k) / out;
    }
    // Loudness is measured through a gentle high-pass (first order, 200 Hz):
    // the ear, and a cabinet's small speakers, make little of deep bass, so a
    // bass-heavy tune must not come out quieter than a beep.
    double peak = 0, energy = 0, x1 = 0, y1 = 0;
    const double hp = std::exp(-kTwoPi * 200 / kRate);
    for (double v : b.s) {
        peak = std::max(peak, std::fabs(v));
        y1 = hp * (y1 + v - x1);
        x1 = v;
        energy += y1 * y1;
    }
    const double loudness = std::sqrt(energy / n);
    // Up to the common loudness; peaks may then go over the top, where a soft
    // knee rounds them off below full scale. Sharp, short sounds (whose
    // peaks are far above their loudness) are raised only so far that the
    // knee does not flatten them.
    constexpr double kTarget = 0.15, kKnee = 0.6, kCeiling = 0.9, kMaxOver = 1.5;
    const double gain = (loudness > 0 && peak > 0) ? std::min(kTarget / loudness, kMaxOver * kCeiling / peak) : 0.0;
    for (double& v : b.s) {
        const double a = std::fabs(v * gain);
        const double shaped = a <= kKnee ? a : kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee));
        v = std::copysign(shaped, v);
    }
    std::vector<uint8_t> out(static_cast<size_t>(n));
    Rng dither(7);
    for (long k = 0; k < n; ++k) {
        const double d = (dither.Uniform() - dither.Uniform()) * 0.5;  // triangular, one step wide
        const long q = std::lround(128 + b.s[k] * 127 + d);
        out[static_cast<size_t>(k)] = static_cast<uint8_t>(std::clamp<long>(q, 1, 255));
    }
    return out;
}

}  // namespace

std::vector<uint8_t> MakeSound(int index, const std::string& scratch) {
    const SoundInfo& info = SoundCatalogue[index];
    Buffer b;
    b.loop = info.Looped;
    b.s.assign(static_cast<size_t>(std::lround(info.Duration * kRate)), 0.0);
    static const int kUp[2] = {76, 81}, kDown[3] = {81, 76, 72};
    switch (index) {
        case 0: ReelsStart(b); break;
        case 1: Stop(b); break;
        case 2: WinStop(b); break;
        case 3: WinTada(b); break;
        case 4: Blip(b, kUp, 2, 0.07); break;
        case 5: Blip(b, kDown, 3, 0.065); break;
        case 6:
        case 7:
        case 8:
        case 9:
        case 10: LineBeep(b); break;
        case 11: PokerEnterMusic(b); break;
        case 12: Tic(b); break;
        case 13: CardFlip(b); break;
        case 14: WinCard(b); break;
        case 15: Chert(b); break;
        case 16: BonusMusic(b); break;
        case 17: Bill(b); break;
        case 18: Barrel(b); break;
        case 19: BarrelOpen(b); break;
        case 20: BonusEnd(b); break;
        case 21: PayoutMusic(b); break;
        case 34: SuperWinMusic(b); break;
        case 35: CrazyStart(b); break;
        default: Remark(b, index, scratch); break;  // 22..33
    }
    return Finish(b);
}

}  // namespace korvath::gen
