// The face reshaping's people history: persons matched to the frame's faces,
// and the faces to reshape with their fading weights.
#include <algorithm>

#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"

namespace nuvik {

namespace {

// A person unmatched for this many frames is dropped.
constexpr int32_t kLostLimit = 9;

}  // namespace

void FaceAdjustMeshRenderer::matchPeople(const FaceList& faces,
                                         std::vector<std::shared_ptr<FaceInfoOfPeople>>& people) {
    for (const auto& face : faces) {
        std::shared_ptr<FaceDetectorFeature> latest = face ? face->getLatestFeature() : nullptr;
        if (!latest) {
            continue;
        }
        const auto match = std::find_if(people.begin(), people.end(), [&](const auto& p) {
            const auto newest = p->newestFeature();
            return newest && newest->isSameFace(latest);
        });
        if (match != people.end()) {
            // Every match restarts the person: a face seen in this frame has
            // weight 1 (restarting only after a lost frame would alternate
            // the weight between 1 and 0.99955 on a still face, and the warp
            // with it by one level).
            FaceInfoOfPeople& p = **match;
            p.restart();
            p.face = face;
            p.addFeature(std::move(latest));
        } else {
            // A face that jumped further than the match reaches: the person
            // that held it stops drawing it at once, or the face would be
            // reshaped twice until that person aged out.
            for (const auto& p : people) {
                if (p->face == face) {
                    p->lostFrames = kLostLimit;
                }
            }
            auto q = std::make_shared<FaceInfoOfPeople>();
            q->face = face;
            q->addFeature(std::move(latest));
            people.push_back(std::move(q));
        }
    }
    for (const auto& p : people) {
        p->lostFrames += 1;
        if (p->lostFrames >= 1 && p->lostFrames < kLostLimit) {
            p->collapseHistory();
        }
    }
    people.erase(std::remove_if(people.begin(), people.end(),
                                [](const auto& p) { return p->lostFrames >= kLostLimit; }),
                 people.end());
}

void FaceAdjustMeshRenderer::updatePeople(const FaceList& faces,
                                          std::vector<std::shared_ptr<FaceInfoOfPeople>>& people,
                                          FaceList& outFaces, std::vector<float>& outWeights) {
    matchPeople(faces, people);
    for (const auto& p : people) {
        if (!p->face->getLatestFeature()) {
            p->face->update(p->newestFeature());
        }
        outFaces.push_back(p->face);
        outWeights.push_back(1.0f - smoothStep(0.1f, 1.0f, p->lostFrames / 9.0f));
    }
}

}  // namespace nuvik
