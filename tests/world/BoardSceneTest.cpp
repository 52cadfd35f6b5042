/*
 * Builds small scenes from JSON text and checks that the values reach the component fields. The
 * path is the same in both tests: make the component types known, parse the text into a
 * SceneAsset, build it into the test world, then find the objects by name and read their
 * components. Log capture starts between parsing and building, so the warning counts cover the
 * build and, in the first test, one frame as well. The first test covers a full scene that must
 * load without warnings, the second a field whose value has the wrong type.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/SceneAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/host/EngineComponents.h"
#include "engine/render/Camera.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/CameraFllowMgr.h"
#include "world/SwipeDetector.h"

using namespace kelm;
using engine::GameObject;
using world::CameraFllowMgr;
using world::SwipeDetector;

namespace {

using BoardSceneTest = test::WorldTest;

// The board example of docs/content-format.md.
constexpr const char* kBoard = R"({"roots": [
  {"name": "MainCamera", "tag": "MainCamera",
   "transform": {"position": [0, 20, -12], "rotation": [55, 0, 0]},
   "components": [
     {"class": "Camera", "fields": {"fieldOfView": 40}},
     {"class": "CameraFllowMgr", "fields": {
       "target": {"$ref": 10}, "offset": [0, 0, -12], "smoothSpeed": 4,
       "leftEdgeOffset": 0.25, "rightEdgeOffset": 0.25, "topEdgeOffset": 0.2, "bottomEdgeOffset": 0.35,
       "edgeTransitionSpeed": 2, "directionSmoothSpeed": 4, "minMoveThreshold": 0.05}}]},
  {"name": "Board", "components": [
     {"class": "SwipeDetector", "fields": {
       "enableCameraZoom": true, "enableClickDetection": false, "clickThreshold": 40,
       "raycastDistance": 500, "centerMoveSpeed": 25,
       "minX": -20, "maxX": 20, "minZ": -30, "maxZ": 12}}]},
  {"id": 10, "name": "Hero", "transform": {"position": [2, 0, 3]}},
  {"name": "TownHall", "tag": "Building", "transform": {"position": [4, 0, -2]},
   "components": [{"class": "BoxCollider", "fields": {"size": [3, 2, 3]}}]}
]})";

TEST_F(BoardSceneTest, TheFollowAndTheBoardInputReadTheirFields) {
    // These three calls come before Build, which has to turn the "class" strings into components.
    // The results of StaticType are dropped, so the calls matter for their effect alone. The
    // second test makes only the SwipeDetector call because its scene names no other class.
    engine::RegisterEngineComponents();
    CameraFllowMgr::StaticType();
    SwipeDetector::StaticType();
    std::string error;
    auto scene = engine::SceneAsset::Parse("board", kBoard, &error);
    // On failure the parser's own message is printed, and the assert stops the test before the
    // null scene is used.
    ASSERT_NE(scene, nullptr) << error;
    test::LogCapture log;
    scene->Build();
    Step();
    // A field that cannot be read produces a warning, as the second test shows, so zero warnings
    // also covers the fields not compared one by one below.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);

    auto* follow = GameObject::Find("MainCamera")->GetComponent<CameraFllowMgr>();
    ASSERT_NE(follow, nullptr);
    // The reference is by id: 10 is Hero's "id" in the text. Hero is listed after the camera that
    // points to it, so references must be resolved once the later objects exist. The field holds a
    // Transform although the id names an object.
    EXPECT_EQ(follow->target.Get(), GameObject::Find("Hero")->transform());
    EXPECT_EQ(follow->offset, engine::Vector3(0, 0, -12));
    EXPECT_FLOAT_EQ(follow->smoothSpeed, 4);
    EXPECT_FLOAT_EQ(follow->leftEdgeOffset, 0.25f);
    EXPECT_FLOAT_EQ(follow->bottomEdgeOffset, 0.35f);
    EXPECT_FLOAT_EQ(follow->edgeTransitionSpeed, 2);
    EXPECT_FLOAT_EQ(follow->directionSmoothSpeed, 4);
    EXPECT_FLOAT_EQ(follow->minMoveThreshold, 0.05f);

    auto* board = GameObject::Find("Board")->GetComponent<SwipeDetector>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->enableCameraZoom);
    // The scene gives this switch an explicit false, so the check covers a value that is easily
    // lost if false is treated as absent.
    EXPECT_FALSE(board->enableClickDetection);
    EXPECT_FLOAT_EQ(board->clickThreshold, 40);
    EXPECT_FLOAT_EQ(board->raycastDistance, 500);
    EXPECT_FLOAT_EQ(board->centerMoveSpeed, 25);
    EXPECT_FLOAT_EQ(board->minX, -20);
    EXPECT_FLOAT_EQ(board->maxX, 20);
    EXPECT_FLOAT_EQ(board->minZ, -30);
    EXPECT_FLOAT_EQ(board->maxZ, 12);
}

TEST_F(BoardSceneTest, AValueOfTheWrongShapeKeepsTheDefault) {
    SwipeDetector::StaticType();
    // The text is valid JSON, so Parse succeeds even though "wide" cannot become a number; the
    // type of a field is checked later, in Build. No error text is wanted here, hence the null
    // pointer.
    auto scene = engine::SceneAsset::Parse(
        "bad", R"({"roots": [{"name": "Board", "components": [{"class": "SwipeDetector", "fields": {
            "clickThreshold": "wide", "minX": -5}}]}]})",
        nullptr);
    ASSERT_NE(scene, nullptr);
    test::LogCapture log;
    scene->Build();
    auto* board = GameObject::Find("Board")->GetComponent<SwipeDetector>();
    // 50 is the default of clickThreshold, kept because the string was rejected. minX stands after
    // it in the same object and still gets its -5, so one bad field does not stop the rest from
    // being read.
    EXPECT_FLOAT_EQ(board->clickThreshold, 50);
    EXPECT_FLOAT_EQ(board->minX, -5);
    // The warning has to name the field, and must come once for the one bad value.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "clickThreshold"), 1u);
}

}  // namespace
