/*
 * Narrows which file types can match a 512-byte unit before the full Matches test runs. The
 * constructor picks one anchor per signature (an offset and the one or two bytes it fixes there)
 * and sets each type's bit in a first-byte table and a second-byte table for each distinct offset.
 * It also fills byte and byte-pair bitmaps for a quick reject. Types with an unanchored signature
 * go into always_. FirstMatch calls mayMatch, then, for each offset, ORs the AND of the two
 * tables' rows into the always_ set and tests the candidates in type order.
 */
#include "engine/search/searcher_unit_index.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// The bytes a condition fixes at its offset, if it fixes any inside a 512-byte unit.
std::optional<CSearchUnitIndex::AnchorPair> anchorOf(const CSignatureCondition& condition) {
    const std::int32_t at = condition.offset();
    const std::span<const std::uint8_t> value = condition.value();
    // The index reads two bytes at an anchor, so both the offset and the byte after it must lie in
    // the unit; an offset of 511 or more gives no anchor.
    if (condition.empty() || at < 0 || static_cast<std::size_t>(at) + 1 >= kSectorSize) return std::nullopt;
    std::size_t fixed = 0;
    switch (condition.kind()) {
        case kConditionUint8:
        case kConditionUint16:
        case kConditionUint32:
        case kConditionUint64:
            // An integer kind fixes as many bytes as its width, 1 to 8, but only when the value
            // holds them all.
            if (value.size() >= condition.kind()) fixed = condition.kind();
            break;
        case kConditionRange8:
            // A byte range fixes its byte only when low equals high, as in 0x42..0x42.
            if (value.size() >= 2 && value[0] == value[1]) fixed = 1;
            break;
        case kConditionBytes:
            fixed = value.size();
            break;
        default:
            break;
    }
    // A bytes condition with an empty value also ends here, so value[0] below always exists.
    if (fixed == 0) return std::nullopt;
    CSearchUnitIndex::AnchorPair pair{at, value[0], std::nullopt};
    if (fixed >= 2) pair.second = value[1];
    return pair;
}

}  // namespace

std::optional<CSearchUnitIndex::AnchorPair> CSearchUnitIndex::AnchorOf(const CFileSignature& signature) {
    std::optional<AnchorPair> best;
    for (const CSignatureCondition& condition : signature.conditions()) {
        std::optional<AnchorPair> anchor = anchorOf(condition);
        if (!anchor) continue;
        // A two-byte anchor beats a one-byte one whatever their offsets, and between equals the
        // lower offset wins: one byte at 10 and two bytes at 40 give the anchor at 40.
        const bool better = !best || (anchor->second.has_value() != best->second.has_value()
                                          ? anchor->second.has_value()
                                          : anchor->offset < best->offset);
        if (better) best = anchor;
    }
    return best;
}

CSearchUnitIndex::CSearchUnitIndex(const CInformationStorage& table) {
    for (const auto& type : table.types()) types_.push_back(type.get());
    // One bit per type, rounded up to whole words, and at least one word even for an empty table.
    words_ = std::max<std::size_t>(1, (types_.size() + kWordBits - 1) / kWordBits);
    always_.assign(words_, 0);

    for (std::size_t t = 0; t < types_.size(); ++t) {
        const Word bit = Word{1} << (t % kWordBits);
        const std::size_t word = t / kWordBits;
        std::vector<AnchorPair> anchors;
        for (const CFileSignature& signature : types_[t]->signatures()) {
            std::optional<AnchorPair> anchor = AnchorOf(signature);
            // A signature without an anchor can be met by any bytes, so the whole type becomes a
            // candidate for every unit and its other anchors are dropped.
            if (!anchor) {
                anchors.clear();
                always_[word] |= bit;
                break;
            }
            anchors.push_back(*anchor);
        }
        // A type without signatures gets no anchor and so is never a candidate.
        for (const AnchorPair& anchor : anchors) {
            const std::size_t slot = slotOf(anchor.offset);
            firstTable(slot, anchor.first)[word] |= bit;
            firsts_[slot * kFirstWords + anchor.first / kWordBits] |= Word{1} << (anchor.first % kWordBits);
            // With no second byte, the type is entered under all 256 second values, so the AND in
            // firstMatch keeps it whatever byte follows the first.
            for (unsigned second = 0; second < kByteValues; ++second) {
                if (!anchor.second || *anchor.second == second) {
                    secondTable(slot, static_cast<std::uint8_t>(second))[word] |= bit;
                    // The pair key puts the second byte high: bytes 0x4D, 0x5A give 0x5A4D.
                    const unsigned pair = anchor.first | second << 8;
                    pairs_[slot * kPairWords + pair / kWordBits] |= Word{1} << (pair % kWordBits);
                }
            }
        }
    }
    anyAlways_ = std::any_of(always_.begin(), always_.end(), [](Word w) { return w != 0; });
    constexpr std::uint32_t kLine = 64;
    for (std::int32_t offset : offsets_) {
        for (std::int32_t at : {offset, offset + 1}) {
            anchorLines_.push_back(static_cast<std::uint32_t>(at) / kLine * kLine);
        }
    }
    std::sort(anchorLines_.begin(), anchorLines_.end());
    anchorLines_.erase(std::unique(anchorLines_.begin(), anchorLines_.end()), anchorLines_.end());
}

std::size_t CSearchUnitIndex::slotOf(std::int32_t offset) {
    auto found = std::find(offsets_.begin(), offsets_.end(), offset);
    if (found != offsets_.end()) return static_cast<std::size_t>(found - offsets_.begin());
    offsets_.push_back(offset);
    // Each slot owns a first-byte table, then a second-byte table, each 256 rows of words_ words;
    // resize keeps earlier slots and zeroes the new one.
    candidates_.resize(offsets_.size() * 2 * kByteValues * words_, 0);
    firsts_.resize(offsets_.size() * kFirstWords, 0);
    pairs_.resize(offsets_.size() * kPairWords, 0);
    return offsets_.size() - 1;
}

const CFileType* CSearchUnitIndex::firstCandidate(const Word* set, std::size_t words,
                                                  std::span<const std::uint8_t> unit) const {
    for (std::size_t w = 0; w < words; ++w) {
        // Lower bits are earlier types: the first that matches wins.
        for (Word bits = set[w]; bits != 0; bits &= bits - 1) {
            // countr_zero finds the lowest set bit, and bits &= bits - 1 clears it for the next
            // round.
            const std::size_t type = w * kWordBits + static_cast<std::size_t>(std::countr_zero(bits));
            if (types_[type]->Matches(unit)) return types_[type];
        }
    }
    return nullptr;
}

bool CSearchUnitIndex::mayMatch(const std::uint8_t* unit) const {
    // A type in always_ is a candidate for every unit, so the prefilter cannot rule any unit out.
    if (anyAlways_) return true;
    for (std::size_t s = 0; s < offsets_.size(); ++s) {
        const unsigned first = unit[offsets_[s]];
        if (((firsts_[s * kFirstWords + first / kWordBits] >> (first % kWordBits)) & 1) == 0) continue;
        const unsigned pair = first | unsigned{unit[offsets_[s] + 1]} << 8;
        // True here does not promise a match: the candidates are still tested with Matches.
        if ((pairs_[s * kPairWords + pair / kWordBits] >> (pair % kWordBits)) & 1) return true;
    }
    return false;
}

// The candidate sets of a few words live in registers.
template <std::size_t Words>
const CFileType* CSearchUnitIndex::firstMatch(std::span<const std::uint8_t> unit) const {
    std::array<Word, Words> set;
    std::copy_n(always_.begin(), Words, set.begin());
    const std::uint8_t* bytes = unit.data();
    const Word* tables = candidates_.data();
    // The pointer steps over both tables of one slot per offset; Words equals words_, since
    // FirstMatch chose the instance from it.
    for (std::size_t s = 0; s < offsets_.size(); ++s, tables += 2 * kByteValues * Words) {
        const std::int32_t at = offsets_[s];
        const Word* first = tables + bytes[at] * Words;
        const Word* second = tables + (kByteValues + bytes[at + 1]) * Words;
        // A type stays only if both the unit's first and second bytes at this offset allow it.
        for (std::size_t w = 0; w < Words; ++w) set[w] |= first[w] & second[w];
    }
    return firstCandidate(set.data(), Words, unit);
}

const CFileType* CSearchUnitIndex::FirstMatch(std::span<const std::uint8_t> unit) const {
    // All anchors lie below 511, so in a full unit the reads at offset and offset + 1 stay inside
    // it.
    if (unit.size() < kSectorSize || !mayMatch(unit.data())) return nullptr;
    // Sets of one to four words take the fixed-size path; larger sets use the vector below, which
    // has the same layout.
    switch (words_) {
        case 1:
            return firstMatch<1>(unit);
        case 2:
            return firstMatch<2>(unit);
        case 3:
            return firstMatch<3>(unit);
        case 4:
            return firstMatch<4>(unit);
        default:
            break;
    }
    std::vector<Word> set(always_);
    const std::uint8_t* bytes = unit.data();
    for (std::size_t s = 0; s < offsets_.size(); ++s) {
        const Word* first = &candidates_[((s * 2) * kByteValues + bytes[offsets_[s]]) * words_];
        const Word* second = &candidates_[((s * 2 + 1) * kByteValues + bytes[offsets_[s] + 1]) * words_];
        for (std::size_t w = 0; w < words_; ++w) set[w] |= first[w] & second[w];
    }
    return firstCandidate(set.data(), words_, unit);
}
