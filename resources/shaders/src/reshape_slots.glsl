// The contract between the reshape sliders' map pass and the C++ tables that
// fill its uniforms; both include this file (it is valid GLSL and C++).
//
// Slots of "u_paramV": the scaled slider values, by reshape type.
const int kSlotEyeDistance = 3;   // 205
const int kSlotEyeSize = 4;       // 204
const int kSlotNoseWidth = 5;     // 301
const int kSlotNoseLength = 6;    // 302
const int kSlotNoseTip = 8;       // 305
const int kSlotMouthSize = 10;    // 401
const int kSlotMouthHeight = 12;  // 403
const int kSlotChin = 15;         // 2
const int kSlotSlim = 19;         // 1
const int kSlotVJaw = 20;         // 4
const int kSlotForehead = 21;     // 3

// What turns a slot's value back into the host's value (0..1 or -1..1): the
// stored factor times the table's factor times its gain for positive values.
// A host value v reaches the slot as v * scale (v * kScaleForeheadLower below
// 0 for the forehead).
const float kScaleEyeDistance = 0.1f;     // 1 * 0.1
const float kScaleEyeSize = 0.56f;        // 0.35 * 1.6
const float kScaleNoseWidth = 0.6f;       // 1 * 0.6
const float kScaleNoseLength = 1.0f;      // 1 * 1.0
const float kScaleNoseTip = 0.8f;         // 1 * 0.8
const float kScaleMouthSize = -0.3f;      // 1 * -0.3
const float kScaleMouthHeight = -0.8f;    // 1 * -0.8
const float kScaleChin = 1.0f;            // 1 * 1.0
const float kScaleSlim = 0.069f;          // 0.5 * 0.12 * 1.15
const float kScaleVJaw = 0.09775f;        // 0.5 * 0.17 * 1.15
const float kScaleForehead = 3.0f;        // 1 * 2.0 * 1.5
const float kScaleForeheadLower = 2.0f;   // 1 * 2.0

// Slots of "u_posV": face measures in crop fractions (x over the crop's width,
// y over its height); a point takes two slots, x then y.
const int kPosEyeAWidth = 0;
const int kPosEyeACentre = 2;
const int kPosEyeBWidth = 4;
const int kPosEyeBCentre = 6;
const int kPosNoseLength = 11;
const int kPosNoseTip = 16;
const int kPosNoseWidth = 18;
const int kPosNoseLower = 20;
const int kPosMouthCentre = 22;
const int kPosMouthCornerA = 36;
const int kPosMouthCornerB = 38;
const int kPosBrowACentre = 46;
const int kPosBrowBCentre = 50;
const int kPosMouthThird = 26;     // a third of the mouth's width
const int kPosJawA = 30;
const int kPosJawB = 32;
const int kPosChinToNose = 43;
const int kPosFaceWidth = 52;
const int kPosNoseSides = 64;
const int kPosForeheadTop = 70;
const int kPosUpperContourA = 84;  // contour point 1
const int kPosUpperContourB = 90;  // contour point 17

// Every slider warp reaches less than this many face widths (kPosFaceWidth)
// from the face's centre, midway between the eyes' midpoint and the mouth.
const float kSliderReach = 1.5f;
