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
            FaceInfoOfPeople& p = **match;
            // Every match restarts the person, the one of the frame before
            // included: a person seen in every frame ages to 0 and keeps the
            // full weight. Restarting only from 1 on made a still face
            // alternate between weight 1 and 0.99955 and its mesh items
            // between two levels, frame after frame.
            if (p.lostFrames >= 0) {
                p.restart();
            }
            p.face = face;
            p.addFeature(std::move(latest));
        } else {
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
