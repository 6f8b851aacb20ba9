#!/usr/bin/perl
# Makes a 24-bit Windows bitmap of a PNG (8-bit RGB or RGBA, not interlaced, as rsvg-convert writes them), its
# transparent parts laid on white: the installer's pictures, which NSIS takes only as bitmaps.
#   png-to-bmp.pl IN.png OUT.bmp
use strict;
use warnings;
use Compress::Zlib;

my ($in, $out) = @ARGV;
die "usage: png-to-bmp.pl IN.png OUT.bmp\n" unless defined $out;
open(my $file, '<:raw', $in) or die "$in: $!\n";
my $png = do { local $/; <$file> };
close $file;
substr($png, 0, 8) eq "\x89PNG\r\n\x1a\n" or die "$in is no PNG\n";

my ($width, $height, $channels, $data) = (0, 0, 0, '');
my $at = 8;
while ($at < length $png) {
    my ($length, $type) = unpack('N a4', substr($png, $at, 8));
    my $chunk = substr($png, $at + 8, $length);
    $at += 12 + $length;
    if ($type eq 'IHDR') {
        my ($depth, $colour, $interlace);
        ($width, $height, $depth, $colour, undef, undef, $interlace) = unpack('N N C C C C C', $chunk);
        die "$in: only 8-bit RGB or RGBA, not interlaced\n"
            unless $depth == 8 && ($colour == 2 || $colour == 6) && $interlace == 0;
        $channels = $colour == 6 ? 4 : 3;
    } elsif ($type eq 'IDAT') {
        $data .= $chunk;
    } elsif ($type eq 'IEND') {
        last;
    }
}
my $raw = uncompress($data);
defined $raw or die "$in: its image data does not inflate\n";

# Undoes each row's filter (PNG's five: none, sub, up, average, Paeth).
my $stride = $width * $channels;
my @rows;
my @previous = (0) x $stride;
for my $y (0 .. $height - 1) {
    my $filter = ord(substr($raw, $y * ($stride + 1), 1));
    my @row = unpack('C*', substr($raw, $y * ($stride + 1) + 1, $stride));
    for my $i (0 .. $stride - 1) {
        my $left = $i >= $channels ? $row[$i - $channels] : 0;
        my $up = $previous[$i];
        my $corner = $i >= $channels ? $previous[$i - $channels] : 0;
        my $predicted = 0;
        if ($filter == 1) {
            $predicted = $left;
        } elsif ($filter == 2) {
            $predicted = $up;
        } elsif ($filter == 3) {
            $predicted = int(($left + $up) / 2);
        } elsif ($filter == 4) {
            my $p = $left + $up - $corner;
            my ($pa, $pb, $pc) = (abs($p - $left), abs($p - $up), abs($p - $corner));
            $predicted = $pa <= $pb && $pa <= $pc ? $left : $pb <= $pc ? $up : $corner;
        }
        $row[$i] = ($row[$i] + $predicted) & 0xFF;
    }
    push @rows, [@row];
    @previous = @row;
}

# Bottom row first, blue-green-red, each row padded to four bytes.
my $padding = (4 - ($width * 3) % 4) % 4;
my $pixels = '';
for my $y (reverse 0 .. $height - 1) {
    my $row = $rows[$y];
    for my $x (0 .. $width - 1) {
        my @rgb = @$row[$x * $channels .. $x * $channels + 2];
        my $alpha = $channels == 4 ? $row->[$x * $channels + 3] : 255;
        $pixels .= pack('C3', map { int(($_ * $alpha + 255 * (255 - $alpha)) / 255 + 0.5) } reverse @rgb);
    }
    $pixels .= "\0" x $padding;
}
open(my $bmp, '>:raw', $out) or die "$out: $!\n";
print $bmp 'BM', pack('V v v V', 54 + length $pixels, 0, 0, 54);
print $bmp pack('V l l v v V V l l V V', 40, $width, $height, 1, 24, 0, length $pixels, 2835, 2835, 0, 0);
print $bmp $pixels;
close $bmp;
