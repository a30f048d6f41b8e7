/*
 * Gives the scene tags and the emission property one spelling each, so the places that use a name
 * cannot drift apart. Tags are compared against or searched for in the scene, so a changed string
 * here needs the same change in the authored objects.
 */
#pragma once

namespace Pellora::GamePlay {

/// The tags gameplay finds scene objects by, and the material property of the emission colour.
struct TagManager {
    static constexpr const char* PlayerTag = "Player";
    static constexpr const char* MainCameraTag = "MAINCamera";
    static constexpr const char* HairSplineTag = "HairSpline";
    static constexpr const char* HairTag = "Hair";
    static constexpr const char* HairCollectableTag = "HairCollectable";
    static constexpr const char* RemovedHairParentTag = "RemovedHairParent";
    static constexpr const char* PlayerCameraTag = "PlayerCamera";
    static constexpr const char* LevelEndColliderTag = "LevelEndCollider";
    static constexpr const char* LevelEndCameraTag = "LevelEndCamera";
    static constexpr const char* LevelEndPlatformTag = "LevelEndPlatform";
    static constexpr const char* LevelEndDollyCameraTag = "LevelEndDollyCamera";
    static constexpr const char* LevelEndBraidTag = "LevelEndBraid";
    static constexpr const char* LevelTag = "Level";
    // Saving, recolouring and restoring a material go through this one name.
    static constexpr const char* RubyShaderEmissionProperty = "_EmissionColor";
};

}  // namespace Pellora::GamePlay
