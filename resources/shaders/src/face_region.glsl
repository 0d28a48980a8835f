// The neighbourhood of a face that its warps may change, shared by both
// stages of the face reshaping's frame pass: beyond kReach face widths from
// the face's landmark box its warps have no say.
const float kReach = 0.9;
