// LandmarkIndex: the single definition of what each landmark index means, in
// the host's 94-point record and in the engine's 95-point and 165-point sets.
// The face history, the face-feature pass and the face-off mesh address
// landmarks by these names; the face reshaping's slider tables and mesh items
// (nuvik/beauty/src/face) keep the raw 95-point numbers of their tuned
// tables, whose meaning is the one given here. Side A is the side of contour
// point 0 (the image's left on an upright face), side B that of contour point
// 18.
#pragma once

namespace detector {

// Host record (input): 94 points, of which 0..89 are read.
namespace host {
constexpr int BROW_A = 0;          // 0..7
constexpr int BROW_B = 8;          // 8..15
constexpr int EYE_A_RING = 16;     // 16..23: outer corner, lower lid, inner corner, upper lid
constexpr int EYE_B_RING = 24;     // 24..31
constexpr int EYE_RING_SIZE = 8;
constexpr int NOSE_TIP = 32;
constexpr int NOSE_BRIDGE_TOP = 33;
constexpr int NOSE_SIDE_A_OUTER = 35;  // 35, 36 flank the tip on side A
constexpr int NOSE_SIDE_A_INNER = 36;
constexpr int NOSE_LOWER = 37;         // 37..41, lower edge A to B
constexpr int NOSE_SIDE_B_INNER = 42;  // 42, 43 flank the tip on side B
constexpr int NOSE_SIDE_B_OUTER = 43;
constexpr int LIP_CORNER_A = 45;
constexpr int LOWER_LIP_OUTER = 46;    // 46..50
constexpr int LIP_CORNER_B = 51;
constexpr int UPPER_LIP_OUTER = 52;    // 52..56, from side B to side A
constexpr int LOWER_LIP_INNER = 57;    // 57..61
constexpr int UPPER_LIP_INNER = 62;    // 62..66
constexpr int CONTOUR = 67;            // 67..87, 21 points
constexpr int EYE_A_CENTRE_VISIBILITY = 88;
constexpr int EYE_B_CENTRE_VISIBILITY = 89;
constexpr int COPIED = 90;   // points and visibilities 0..89 enter the construction
constexpr int COUNT = 94;    // all 94 visibilities enter the score
}  // namespace host

// Indices 0..89, shared by the 95-point and the 165-point set.
namespace lm {
constexpr int CONTOUR = 0;          // 0..18, side A end over the chin to side B end
constexpr int CHIN = 9;
constexpr int CONTOUR_B_END = 18;
constexpr int BROW_A = 19;          // ring: 19 outer, 20..22 lower, 23 inner, 24..26 upper
constexpr int BROW_A_INNER = 23;
constexpr int BROW_B = 27;          // same ring order
constexpr int BROW_B_INNER = 31;
constexpr int BROW_UPPER = 5;       // offsets 5..7 of a brow ring: upper edge from the inner end outward
constexpr int BROW_RING_SIZE = 8;
constexpr int EYE_A = 35;           // ring: outer corner, 36..38 lower lid, inner corner, 40..42 upper lid
constexpr int EYE_B = 45;
// Offsets within an eye ring (add to EYE_A or EYE_B).
constexpr int EYE_OUTER = 0;
constexpr int EYE_LOWER = 1;        // 1..3
constexpr int EYE_LOWER_MID = 2;
constexpr int EYE_INNER = 4;
constexpr int EYE_UPPER = 5;        // 5..7, 5 next to the inner corner
constexpr int EYE_UPPER_MID = 6;
constexpr int EYE_RING_SIZE = 8;
constexpr int EYE_CENTRE_MEAN = 8;  // mean of the host ring
constexpr int EYE_CENTRE = 9;       // midpoint of the host's mid lids; carries h88 / h89
constexpr int EYE_A_OUTER = EYE_A + EYE_OUTER;  // 35
constexpr int EYE_A_INNER = EYE_A + EYE_INNER;  // 39
constexpr int EYE_A_CENTRE = EYE_A + EYE_CENTRE;  // 44
constexpr int EYE_B_OUTER = EYE_B + EYE_OUTER;  // 45
constexpr int EYE_B_INNER = EYE_B + EYE_INNER;  // 49
constexpr int EYE_B_CENTRE = EYE_B + EYE_CENTRE;  // 54
constexpr int BRIDGE_A = 55;        // between the bridge top and the inner corner of eye A
constexpr int NOSE_SIDE_A = 56;
constexpr int NOSE_LOWER = 57;      // 57..61, side A to side B
constexpr int EDGE_COUNT = 5;       // points of the nose's lower edge and of each outer lip edge
constexpr int NOSE_LOWER_CENTRE = 59;
constexpr int NOSE_LOWER_B_END = 61;
constexpr int NOSE_SIDE_B = 62;
constexpr int BRIDGE_B = 63;
constexpr int NOSE_TIP = 64;
constexpr int MOUTH_CORNER_A = 65;
constexpr int MOUTH_CORNER_B = 66;
constexpr int LOWER_LIP_OUTER = 67;  // 67..71, A to B
constexpr int LOWER_LIP_OUTER_CENTRE = 69;
constexpr int LOWER_LIP_INNER = 72;  // 72..74, B to A
constexpr int LOWER_LIP_INNER_CENTRE = 73;
constexpr int UPPER_LIP_OUTER = 75;  // 75..79, A to B
constexpr int UPPER_LIP_OUTER_CENTRE = 77;
constexpr int UPPER_LIP_INNER = 80;  // 80..82, B to A
constexpr int UPPER_LIP_INNER_CENTRE = 81;
constexpr int BRIDGE_CENTRE = 83;
constexpr int BROW_CENTRE = 84;
constexpr int PHILTRUM = 85;
constexpr int UPPER_FACE_A = 86;
constexpr int FOREHEAD_TOP = 87;
constexpr int UPPER_FACE_B = 88;
constexpr int FOREHEAD_CENTRE = 89;
constexpr int SHARED_COUNT = 90;
}  // namespace lm

// Indices 90..94 of the 95-point set.
namespace lm95 {
constexpr int NOSE_EDGE_A = 90;
constexpr int NOSE_EDGE_B = 91;
constexpr int CHEEK_A = 92;
constexpr int CHEEK_B = 93;
constexpr int MOUTH_CENTRE = 94;
constexpr int COUNT = 95;
}  // namespace lm95

// Indices 90..164 of the 165-point set.
namespace lm165 {
constexpr int TEMPLE_A = 90;
constexpr int TEMPLE_B = 91;
// Forehead arc, along the arc from side A to side B: 90, 96, 95, 94, 92, 93, 91.
constexpr int ARC_B_HIGH = 92;
constexpr int ARC_B_LOW = 93;
constexpr int FOREHEAD_TOP = 94;
constexpr int ARC_A_HIGH = 95;
constexpr int ARC_A_LOW = 96;
constexpr int UNUSED_0 = 97;  // always (0, 0), visibility 0
constexpr int UNUSED_1 = 98;
// Square around the nose tip: corner above A, side A, corner below A, below,
// corner below B, side B, corner above B, above.
constexpr int FRAME = 99;  // 99..106
constexpr int FRAME_ABOVE_A = 99;
constexpr int FRAME_A = 100;
constexpr int FRAME_BELOW_A = 101;
constexpr int FRAME_BELOW = 102;
constexpr int FRAME_BELOW_B = 103;
constexpr int FRAME_B = 104;
constexpr int FRAME_ABOVE_B = 105;
constexpr int FRAME_ABOVE = 106;
constexpr int FRAME_SIZE = 8;
constexpr int CONTOUR_MOUTH_A = 107;
constexpr int CONTOUR_MOUTH_B = 108;
constexpr int EYE_NOSE_A = 109;
constexpr int EYE_NOSE_B = 110;
// Ten points around each eye (add the offsets below).
constexpr int EYE_A_SURROUND = 111;
constexpr int EYE_B_SURROUND = 121;
constexpr int SURROUND_OUTER = 0;   // beyond the outer corner
constexpr int SURROUND_BELOW = 1;   // 1..3, from the lower lid
constexpr int SURROUND_INNER = 4;   // between the inner corner and the bridge point
constexpr int SURROUND_ABOVE = 5;   // 5..7, from the upper lid
constexpr int SURROUND_ABOVE_MID_1 = 8;   // between above 0 and above 1
constexpr int SURROUND_ABOVE_MID_2 = 9;   // between above 2 and above 1
constexpr int SURROUND_SIZE = 10;
constexpr int BORDER = 131;  // 131..164: midpoints of the frame and the outline
constexpr int EXTENDED_COUNT = 131;  // points built before the border midpoints
constexpr int COUNT = 165;
}  // namespace lm165

}  // namespace detector
