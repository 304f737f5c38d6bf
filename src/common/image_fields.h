#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "common/chip_ram_image.h"

// Table-driven copies between fixed-layout host records and the image. A record's layout is
// one list of fields (host member, image address, width given by the member's type); the same
// list drives its reader and its writer. The rules every adapter keeps:
// - a reader value-initialises the whole record first, so fields the list does not read are 0;
// - a field the list does not write (no image address, or read-only) is never written back;
// - fields are written in list order, so of two fields mirroring one address the later wins.
namespace tvn::image_fields {

enum class Access : std::uint8_t {
    ReadWrite,
    ReadOnly,   // copied in, never written back
    WriteOnly,  // not read (stays 0 after reading), written back
};

template <class Block>
struct Field {
    std::uint32_t address;
    std::uint32_t secondAddress;  // the low word of a split long; the stride of an array
    Access access;
    void (*read)(const ChipRamImage&, const Field&, Block&);
    void (*write)(ChipRamImage&, const Field&, const Block&);

    bool reads() const { return access != Access::WriteOnly; }
    bool writes() const { return access != Access::ReadOnly; }
};

template <class Block>
void readFields(const ChipRamImage& image, std::span<const Field<Block>> fields, Block& block) {
    for (const Field<Block>& field : fields) {
        if (field.reads()) {
            field.read(image, field, block);
        }
    }
}

template <class Block>
void writeFields(ChipRamImage& image, std::span<const Field<Block>> fields, const Block& block) {
    for (const Field<Block>& field : fields) {
        if (field.writes()) {
            field.write(image, field, block);
        }
    }
}

// A whole record read through its list, zeroed first.
template <class Block, std::size_t N>
Block readRecord(const ChipRamImage& image, const std::array<Field<Block>, N>& fields) {
    Block block{};
    readFields<Block>(image, fields, block);
    return block;
}

namespace detail {

template <class T>
struct MemberPointer;
template <class C, class M>
struct MemberPointer<M C::*> {
    using Class = C;
    using Member = M;
};

template <class T>
struct ArrayElement {
    using Type = T;
    static constexpr std::size_t count = 1;
};
template <class T, std::size_t N>
struct ArrayElement<std::array<T, N>> {
    using Type = T;
    static constexpr std::size_t count = N;
};

template <class T>
constexpr bool isImageScalar = std::is_same_v<T, std::uint8_t> ||
                               std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::uint32_t>;

template <class T>
T load(const ChipRamImage& image, std::uint32_t address) {
    if constexpr (sizeof(T) == 1) {
        return image.readByte(address);
    } else if constexpr (sizeof(T) == 2) {
        return image.readWord(address);
    } else {
        return image.readLong(address);
    }
}

template <class T>
void store(ChipRamImage& image, std::uint32_t address, T value) {
    if constexpr (sizeof(T) == 1) {
        image.writeByte(address, value);
    } else if constexpr (sizeof(T) == 2) {
        image.writeWord(address, value);
    } else {
        image.writeLong(address, value);
    }
}

template <auto member>
using ClassOf = typename MemberPointer<decltype(member)>::Class;
template <auto member>
using MemberOf = typename MemberPointer<decltype(member)>::Member;

// Scalars and arrays of scalars: element i at address + i x stride.
template <auto member>
void readValues(const ChipRamImage& image, const Field<ClassOf<member>>& field,
                ClassOf<member>& block) {
    using Element = ArrayElement<MemberOf<member>>;
    if constexpr (Element::count == 1) {
        block.*member = load<typename Element::Type>(image, field.address);
    } else {
        for (std::size_t i = 0; i < Element::count; ++i) {
            (block.*member)[i] = load<typename Element::Type>(
                image, field.address + static_cast<std::uint32_t>(i) * field.secondAddress);
        }
    }
}

template <auto member>
void writeValues(ChipRamImage& image, const Field<ClassOf<member>>& field,
                 const ClassOf<member>& block) {
    using Element = ArrayElement<MemberOf<member>>;
    if constexpr (Element::count == 1) {
        store(image, field.address, block.*member);
    } else {
        for (std::size_t i = 0; i < Element::count; ++i) {
            store(image, field.address + static_cast<std::uint32_t>(i) * field.secondAddress,
                  (block.*member)[i]);
        }
    }
}

template <auto member>
void readSplitLong(const ChipRamImage& image, const Field<ClassOf<member>>& field,
                   ClassOf<member>& block) {
    block.*member =
        (std::uint32_t{image.readWord(field.address)} << 16) | image.readWord(field.secondAddress);
}

template <auto member>
void writeSplitLong(ChipRamImage& image, const Field<ClassOf<member>>& field,
                    const ClassOf<member>& block) {
    image.writeWord(field.address, static_cast<std::uint16_t>(block.*member >> 16));
    image.writeWord(field.secondAddress, static_cast<std::uint16_t>(block.*member));
}

template <auto member, const auto& fields>
void readNested(const ChipRamImage& image, const Field<ClassOf<member>>&, ClassOf<member>& block) {
    readFields<MemberOf<member>>(image, fields, block.*member);
}

template <auto member, const auto& fields>
void writeNested(ChipRamImage& image, const Field<ClassOf<member>>&, const ClassOf<member>& block) {
    writeFields<MemberOf<member>>(image, fields, block.*member);
}

}  // namespace detail

// A byte, word or long member (by its type) at `address`, or an array of them whose elements lie
// `stride` bytes apart (by default their own width).
template <auto member>
constexpr Field<detail::ClassOf<member>> at(std::uint32_t address,
                                            Access access = Access::ReadWrite,
                                            std::uint32_t stride = 0) {
    using Element = typename detail::ArrayElement<detail::MemberOf<member>>::Type;
    static_assert(detail::isImageScalar<Element>, "image fields are u8, u16 or u32");
    return {address, stride == 0 ? static_cast<std::uint32_t>(sizeof(Element)) : stride, access,
            &detail::readValues<member>, &detail::writeValues<member>};
}

// An array member whose elements lie `stride` bytes apart in the image.
template <auto member>
constexpr Field<detail::ClassOf<member>> strided(std::uint32_t address, std::uint32_t stride,
                                                 Access access = Access::ReadWrite) {
    return at<member>(address, access, stride);
}

// A 32-bit member whose high and low halves are two image words at different addresses.
template <auto member>
constexpr Field<detail::ClassOf<member>> splitLong(std::uint32_t highAddress,
                                                   std::uint32_t lowAddress,
                                                   Access access = Access::ReadWrite) {
    static_assert(std::is_same_v<detail::MemberOf<member>, std::uint32_t>);
    return {highAddress, lowAddress, access, &detail::readSplitLong<member>,
            &detail::writeSplitLong<member>};
}

// A member that is itself a block with its own field list.
template <auto member, const auto& fields>
constexpr Field<detail::ClassOf<member>> nested(Access access = Access::ReadWrite) {
    return {0, 0, access, &detail::readNested<member, fields>,
            &detail::writeNested<member, fields>};
}

}  // namespace tvn::image_fields
