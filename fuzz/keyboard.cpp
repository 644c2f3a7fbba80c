// Keys from standard input over reads and polls that meet EAGAIN, EINTR, EIO
// and the end in any order (scripted_io.hpp), with keys from a terminal or,
// when the first byte is even, from a pipe. The second byte gives the
// number of script steps that follow (up to 63); the rest is the input.
// Whatever the script:
// - no key is invented and none lost: from a pipe the keys are the bytes read,
//   from a terminal the keys that decoding the bytes read gives, each key
//   waiting for the rest of its sequence until a wait times out; then, once
//   the input has ended, an empty key (one 00h byte) for each call;
// - a call takes a bounded number of reads and polls: two for each step of
//   the script it used (a poll and the read after it), two for each
//   KeyBytesHeld bytes it read (a string dropped), and a few more;
// - a read that met EAGAIN is not made again before a poll said the input is
//   ready, so the wait never spins.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/scripted_io.hpp"
#include "platform/posix/terminal/hooks.hpp"
#include "platform/posix/terminal/key_decoder.hpp"
#include "platform/posix/terminal/settings.hpp"
#include "platform/posix/terminal/signals.hpp"
#include "platform/posix/terminal/view.hpp"

namespace {

bool KeysFromTerminal = true;

enum : size_t { MostCallsBeyondSteps = 6 };

void require(bool property) {
    if (!property) {
        abort();
    }
}

// The DOS bytes of the keys of input[0, size), which came in pieces: a key
// that may go on is taken as it stands only at a wait that timed out, when
// the input read so far ended at the next of gaps (each gap serves one key).
std::string decoded_keys(const std::string &input, const std::vector<size_t> &gaps) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(input.data());
    KeyDecoder decoder = KeyDecoder::BetweenKeys;
    std::string keys;
    size_t gap = 0;
    for (size_t at = 0; at < input.size();) {
        size_t end = gap < gaps.size() ? gaps[gap] : input.size();
        require(end > at);
        DosKey key;
        size_t used;
        KeyDecoding decoding =
            decode_key(decoder, bytes + at, end - at, end < input.size(), &key, &used);
        if (decoding == KeyDecoding::NeedMore) {
            decoding = decode_key(decoder, bytes + at, end - at, false, &key, &used);
            ++gap;
        }
        if (decoding == KeyDecoding::Key) {
            keys.append(reinterpret_cast<const char *>(key.bytes), key.count);
        }
        at += used;
    }
    return keys;
}

// A call may also poll and read again for every KeyBytesHeld bytes it
// takes: the rest of a string or a long sequence, dropped without a key.
size_t calls_for_bytes(size_t bytes) {
    return 2 * (bytes / KeyBytesHeld);
}

} // namespace

// What the keyboard asks of the rest of the layer, with no signals and no view.
bool keys_from_terminal() {
    return KeysFromTerminal;
}
bool kept_from_keys_terminal() {
    return false;
}
void wait_for_keys_terminal() {}
bool begin_key_wait() {
    return true;
}
void end_key_wait() {}
void serve_pending_redraw() {}
bool view_takes_key() {
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size - 2 < data[1] % 64u) {
        return 0;
    }
    KeysFromTerminal = (data[0] & 1) != 0;
    size_t step_count = data[1] % 64u;
    const uint8_t *steps = data + 2;
    std::string input(reinterpret_cast<const char *>(steps + step_count), size - 2 - step_count);
    scripted::start(steps, step_count, input, true);
    std::string keys;
    size_t calls = input.size() + 4; // a key for every byte at the most, then the end
    for (size_t i = 0; i < calls; ++i) {
        const scripted::Run &run = scripted::run;
        size_t calls_before = run.calls, steps_before = run.steps_taken;
        size_t delivered_before = run.delivered;
        scripted::limit_calls(MostCallsBeyondSteps +
                              calls_for_bytes(run.input.size() - delivered_before));
        DosKey key = read_key();
        keys.append(reinterpret_cast<const char *>(key.bytes), key.count);
        size_t extra = MostCallsBeyondSteps + calls_for_bytes(run.delivered - delivered_before);
        require(scripted::kept_to_limit(calls_before, steps_before, extra));
    }
    scripted::stop();
    const scripted::Run &run = scripted::run;
    require(run.failed || run.ended);
    std::string read = run.input.substr(0, run.delivered);
    std::string expected = KeysFromTerminal ? decoded_keys(read, run.gaps) : read;
    require(keys.size() >= expected.size());
    require(keys.compare(0, expected.size(), expected) == 0);
    require(keys.find_first_not_of('\0', expected.size()) == std::string::npos);
    return 0;
}
