// The key decoder with the terminal's bytes split into pieces at random, taken
// as the keyboard takes them: the first key of what has come, and where it
// may go on, the next piece first, as long as pieces come (each comes within
// the sequence wait). Whatever the bytes and however they are split:
// - the keys are those of all the bytes at once, each taking the same bytes;
// - each key takes at least one byte and never more than it was given;
// - a special key is two bytes, 00h first; any other key one byte.
// The first byte gives the number of pieces to cut (up to 15), each of the
// next ones a piece's length (1 to 8); the rest are the bytes, the last
// piece all that is left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/posix/terminal/key_decoder.hpp"

namespace {

void require(bool property) {
    if (!property) {
        abort();
    }
}

struct TakenKey {
    DosKey key;
    size_t used;
};

bool operator==(const TakenKey &a, const TakenKey &b) {
    return a.used == b.used && a.key.count == b.key.count &&
           memcmp(a.key.bytes, b.key.bytes, a.key.count) == 0;
}

TakenKey take(const unsigned char *bytes, size_t size, bool more_may_come, KeyDecoding *result) {
    TakenKey taken = {{{0xEE, 0xEE}, 0}, 0};
    *result = decode_key(bytes, size, more_may_come, &taken.key, &taken.used);
    return taken;
}

void require_sound(const TakenKey &taken, size_t given) {
    require(taken.used >= 1 && taken.used <= given);
    require(taken.key.count == 1 || taken.key.count == 2);
    require(taken.key.count == 1 || taken.key.bytes[0] == 0);
}

std::vector<TakenKey> keys_at_once(const unsigned char *bytes, size_t size) {
    std::vector<TakenKey> keys;
    for (size_t at = 0; at < size;) {
        KeyDecoding result;
        TakenKey taken = take(bytes + at, size - at, false, &result);
        require(result == KeyDecoding::Key);
        require_sound(taken, size - at);
        keys.push_back(taken);
        at += taken.used;
    }
    return keys;
}

// ends holds where each piece ends, the last one at size.
std::vector<TakenKey> keys_in_pieces(const unsigned char *bytes, size_t size,
                                     const std::vector<size_t> &ends) {
    std::vector<TakenKey> keys;
    size_t at = 0, piece = 0;
    while (at < size) {
        while (ends[piece] <= at) {
            ++piece;
        }
        bool more_may_come = piece + 1 < ends.size();
        KeyDecoding result;
        TakenKey taken = take(bytes + at, ends[piece] - at, more_may_come, &result);
        if (result == KeyDecoding::NeedMore) {
            require(more_may_come);
            ++piece;
            continue;
        }
        require_sound(taken, ends[piece] - at);
        keys.push_back(taken);
        at += taken.used;
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) {
        return 0;
    }
    size_t cuts = data[0] % 16;
    if (size < 1 + cuts) {
        return 0;
    }
    const unsigned char *bytes = data + 1 + cuts;
    size_t count = size - 1 - cuts;
    std::vector<size_t> ends;
    size_t end = 0;
    for (size_t i = 0; i < cuts && end < count; ++i) {
        end += 1 + data[1 + i] % 8;
        if (end < count) {
            ends.push_back(end);
        }
    }
    ends.push_back(count);
    require(keys_in_pieces(bytes, count, ends) == keys_at_once(bytes, count));
    return 0;
}
