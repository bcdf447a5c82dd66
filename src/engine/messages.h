#pragma once
// Text messages from the platform side to a scene object by name and method, as Android sends them.
// Safe from any thread; delivered on the main thread during the next frame.
#include <string>
#include <vector>

namespace qm {

struct SceneMessage {
  std::string objectName;
  std::string method;
  std::string text;
};

void sendMessage(std::string objectName, std::string method, std::string text);
// Takes every message queued so far (the engine calls this once per frame).
std::vector<SceneMessage> takeMessages();
void clearMessages();

}  // namespace qm
