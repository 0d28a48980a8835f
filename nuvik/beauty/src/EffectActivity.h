// EffectActivity: the one rule of the beauty filters for "is this strength
// on". A pass has work while a strength is above (or, for the cosmetic
// passes, at least) the threshold of its kind; the kinds keep the thresholds
// and precisions their passes were tuned with.
#pragma once

namespace nuvik {

enum class Activity {
    Suite,       // smoothing suite, face reshaping: above 0.01 (double)
    Table,       // colour lookup table: above 0.00001 (double), with a table loaded
    Cosmetic,    // deep-smoothing and wrinkle passes: at least 0.01 (float)
    Teeth,       // the face-feature (teeth) pass: at least 0.01 (double)
    GraphNodes,  // the reduced-size and blur nodes of the smoothing graphs: above 0.001 (double)
};

constexpr bool isActive(Activity kind, float strength) {
    switch (kind) {
    case Activity::Suite: return double(strength) > 0.01;
    case Activity::Table: return double(strength) > 0.00001;
    case Activity::Cosmetic: return strength >= 0.01f;
    case Activity::Teeth: return double(strength) >= 0.01;
    case Activity::GraphNodes: return double(strength) > 0.001;
    }
    return false;
}

}  // namespace nuvik
