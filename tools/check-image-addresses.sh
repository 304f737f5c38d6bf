#!/usr/bin/env bash
# Keeps the image's address maps true (src/common/image_map/, one header per area):
# (a) outside the maps, no hex literal in the image's address range (0 .. 0x7FFFF) is passed as
#     the address of an image read or write (ChipRamImage's readers, writers and views, a helper
#     called as f(image, 0x...)) or of an image_fields table entry (at, strided, splitLong), nor
#     held by a 32-bit constant (from 0x100 on, so that byte masks stay free), nor written in
#     the initialiser of a constant or a table (from 0x10000 on, and in a braced list of 32-bit
#     values from 0x100 on; comments aside);
# (b) no address is defined twice across the maps, except inside one group that says it is one
#     address reused for two purposes: the group opens with a comment line starting
#     "// Reused address:" (saying when each name holds) and ends at the next blank line; all of
#     its definitions share one value.
# In the maps an address is a std::uint32_t constant initialised with one hex literal; counts
# and sizes are written in decimal.
#   check-image-addresses.sh [ROOT]   checks ROOT/src (default: this repository)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
maps="$root/src/common/image_map"

sources=$(find "$root/src" \( -name '*.h' -o -name '*.cpp' \) -not -path "$maps/*" | sort)
maps_found=$(find "$maps" -name '*_addresses.h' 2>/dev/null | sort)

status=0
# (a) Each file is read whole, so that a call broken over lines is still seen.
if [ -n "$sources" ] && ! perl -0777 -ne '
    my $file = $ARGV;
    my $literal = qr/0[xX][0-9A-Fa-f]+\b/;
    my @patterns = (
        qr/\.\s*(?:read|write)(?:Byte|Word|Long)\s*\(\s*($literal)/,
        qr/\.\s*(?:view|copyIn)\s*\(\s*($literal)/,
        qr/\b(?:at|strided|splitLong)\s*<[^;()]*?>\s*\(\s*($literal)/,
        qr/\bsplitLong\s*<[^;()]*?>\s*\(\s*[^,()]+,\s*($literal)/,
        qr/\b\w+\s*\(\s*(?:\w+(?:\.|->))?\w*[iI]mage\w*\s*,\s*($literal)/,
    );
    # A 32-bit constant holding an address belongs in a map too (masks below 0x100 aside).
    while (/constexpr\s+std::uint32_t\s+\w+\s*(?:\[\w*\])?\s*=\s*\{?\s*($literal)/g) {
        my ($value, $end) = (hex($1), $+[1]);
        next if $value < 0x100 || $value > 0x7FFFF;
        my $line = 1 + (substr($_, 0, $end) =~ tr/\n//);
        print STDERR "$file:$line: image address $1 spelled as a literal; name it in src/common/image_map/\n";
        $bad = 1;
    }
    for my $pattern (@patterns) {
        while (/$pattern/g) {
            my ($value, $end) = (hex($1), $+[1]);
            next if $value > 0x7FFFF;
            my $line = 1 + (substr($_, 0, $end) =~ tr/\n//);
            print STDERR "$file:$line: image address $1 spelled as a literal; name it in src/common/image_map/\n";
            $bad = 1;
        }
    }
    # Tables and other initialisers of constants: outside comments, a literal from 0x10000 up
    # is an address wherever it stands; in a braced list of 32-bit values one from 0x100 up.
    (my $code = $_) =~ s{//[^\n]*}{" " x length($&)}ge;
    $code =~ s{/\*.*?\*/}{(my $c = $&) =~ s/[^\n]/ /g; $c}gse;
    while ($code =~ /\b(?:constexpr|const)\b([^;={}()]*?)=\s*((?<list>\{(?:[^{}]|(?&list))*\})|[^;{}]+);/g) {
        my ($declared, $init, $start, $braced) = ($1, $2, $-[2], defined $+{list});
        my $lowest = $braced && $declared =~ /uint32_t/ ? 0x100 : 0x10000;
        while ($init =~ /($literal)/g) {
            my ($value, $end) = (hex($1), $start + $+[1]);
            next if $value < $lowest || $value > 0x7FFFF;
            my $line = 1 + (substr($code, 0, $end) =~ tr/\n//);
            print STDERR "$file:$line: image address $1 spelled as a literal; name it in src/common/image_map/\n";
            $bad = 1;
        }
    }
    END { exit($bad ? 1 : 0) }
  ' $sources; then
  status=1
fi

# (b)
if [ -n "$maps_found" ] && ! perl -ne '
    BEGIN { %where = (); %group = (); $groupId = 0; $inGroup = 0; }
    if (/^\s*\/\/\s*Reused address:/) { $inGroup = ++$groupId; $open{$inGroup} = "$ARGV:$."; next; }
    if (/^\s*$/) { $inGroup = 0; }
    if (/constexpr\s+std::uint32_t\s+(k\w+)\s*=\s*(0[xX][0-9A-Fa-f]+)\s*;/) {
        my ($name, $value) = ($1, hex($2));
        next if $value > 0x7FFFF;
        push @{$where{$value}}, "$ARGV:$.: $name";
        push @{$groups{$value}}, $inGroup;
        push @{$members{$inGroup}}, $value if $inGroup;
    }
    close ARGV if eof;
    END {
        my $bad = 0;
        for my $value (sort { $a <=> $b } keys %where) {
            my @at = @{$where{$value}};
            next if @at == 1;
            my %ids = map { $_ => 1 } @{$groups{$value}};
            next if keys(%ids) == 1 && !exists $ids{0};
            printf STDERR "address 0x%X is defined more than once outside one reused-address group:\n", $value;
            print STDERR "  $_\n" for @at;
            $bad = 1;
        }
        for my $id (sort keys %members) {
            my %values = map { $_ => 1 } @{$members{$id}};
            if (keys(%values) != 1 || @{$members{$id}} < 2) {
                print STDERR "$open{$id}: a reused-address group holds two or more names of one address\n";
                $bad = 1;
            }
        }
        exit($bad ? 1 : 0);
    }
  ' $maps_found; then
  status=1
fi

if [ "$status" -ne 0 ]; then
  echo "check-image-addresses: image addresses must be named once, in src/common/image_map/ (above)" >&2
  exit 1
fi
echo "check-image-addresses: every image address is named once, in the maps"
