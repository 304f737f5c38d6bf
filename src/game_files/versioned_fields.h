#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "common/chip_ram_image.h"
#include "storage/checkpoint_fields.h"

// Table-driven saved forms: a form is one list of fields in stored order, each with the versions
// it is stored in, its reader and its writer. The same list gives the newest version a program
// reads, the version a record is written in, and the one read and the one write of the form, so
// that a new field is one row of its table.
namespace tvn::runtime {

inline constexpr std::uint32_t kEveryLaterVersion = 0xFFFFFFFF;

// One field of a form, stored in versions `since` .. `until`. A record for which `needed` holds
// is written in `since` at least; the version written is the lowest that every needed field
// allows. `Decode` and `Encode` are the form's own reading and writing state.
template <class Record, class Decode, class Encode>
struct VersionedField {
    using RecordType = Record;
    using DecodeType = Decode;
    using EncodeType = Encode;

    std::uint32_t since;
    std::uint32_t until;
    void (*read)(Decode&, Record&);
    void (*write)(Encode&, const Record&);
    bool (*needed)(const Record&) = nullptr;

    constexpr bool storedIn(std::uint32_t version) const {
        return since <= version && version <= until;
    }
};

// The newest version any field of the table is stored in.
template <class Field, std::size_t N>
constexpr std::uint32_t newestVersion(const std::array<Field, N>& fields) {
    return std::ranges::max(fields, {}, [](const Field& field) { return field.since; }).since;
}

template <class Field, std::size_t N, class Record>
std::uint32_t versionFor(const std::array<Field, N>& fields, const Record& record,
                         std::uint32_t oldest) {
    std::uint32_t version = oldest;
    for (const Field& field : fields) {
        if (field.needed != nullptr && field.needed(record)) {
            version = std::max(version, field.since);
        }
    }
    return version;
}

// Every field stored in `version`, in table order.
template <class Field, std::size_t N, class Decode, class Record>
void readVersionedFields(const std::array<Field, N>& fields, std::uint32_t version, Decode& decode,
                         Record& record) {
    for (const Field& field : fields) {
        if (field.storedIn(version)) {
            field.read(decode, record);
        }
    }
}

template <class Field, std::size_t N, class Encode, class Record>
void writeVersionedFields(const std::array<Field, N>& fields, std::uint32_t version, Encode& encode,
                          const Record& record) {
    for (const Field& field : fields) {
        if (field.storedIn(version)) {
            field.write(encode, record);
        }
    }
}

// Row helpers for members of the record or of its `continuation` where it has one. The form's
// Decode holds the `cursor`, its Encode the `out` bytes.
template <auto member, class Record>
decltype(auto) fieldMember(Record& record) {
    if constexpr (std::is_invocable_v<decltype(member), Record&>) {
        return std::invoke(member, record);
    } else {
        return std::invoke(member, record.continuation);
    }
}

// A plain member stored at its width: a u64 for 64-bit members, a u32 for the others.
template <auto member>
void readPlainField(auto& decode, auto& record) {
    auto& value = fieldMember<member>(record);
    if constexpr (sizeof(value) == 8) {
        value = readCheckpointU64(decode.cursor);
    } else {
        value = readCheckpointU32(decode.cursor);
    }
}
template <auto member>
void writePlainField(auto& encode, const auto& record) {
    const auto& value = fieldMember<member>(record);
    if constexpr (sizeof(value) == 8) {
        appendCheckpointU64(encode.out, value);
    } else {
        appendCheckpointU32(encode.out, value);
    }
}

// Whether a member holds anything but its zero: a record whose member does is written in the
// member's version at least, so that a field added in a later version is never dropped.
template <auto member, class Record>
bool holdsValue(const Record& record) {
    return fieldMember<member>(record) != 0;
}

// A row of a plain member, stored from version `since` on.
template <class Field, auto member>
constexpr Field plainRow(std::uint32_t since) {
    using Record = typename Field::RecordType;
    return Field{
        since, kEveryLaterVersion, &readPlainField<member, typename Field::DecodeType, Record>,
        &writePlainField<member, typename Field::EncodeType, Record>, &holdsValue<member, Record>};
}

// A row of a flag member (stored 0 or 1); the form's Decode holds its `fields` reader, which
// refuses other values with the form's message.
template <class Field, auto member>
constexpr Field flagRow(std::uint32_t since) {
    using Record = typename Field::RecordType;
    return Field{since, kEveryLaterVersion,
                 [](typename Field::DecodeType& decode, Record& record) {
                     fieldMember<member>(record) = decode.fields.flag() ? 1 : 0;
                 },
                 [](typename Field::EncodeType& encode, const Record& record) {
                     appendCheckpointU32(encode.out, fieldMember<member>(record) != 0 ? 1 : 0);
                 },
                 &holdsValue<member, Record>};
}

// What a checkpoint field's writer works with: the bytes so far and the base image the run list
// is taken against.
struct CheckpointEncode {
    std::vector<std::uint8_t>& out;
    const ChipRamImage& base;
};

}  // namespace tvn::runtime
