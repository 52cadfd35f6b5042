/*
 * Records commands as values in call order and runs none of them; whoever executes the buffer
 * reads them through commands().
 */
#pragma once
// A recorded list of render commands, run in order when a render context executes it.
#include <string>
#include <vector>

#include "engine/render/RendererList.h"

namespace kelm::engine {

class CommandBuffer {
public:
    enum class Kind { BeginSample, EndSample, DrawRendererList };
    // kind tells which payload counts; the other one is left at its default.
    struct Command {
        Kind kind;
        std::string sample;  // BeginSample, EndSample
        RendererList list;   // DrawRendererList
    };

    explicit CommandBuffer(std::string name = "") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    void BeginSample(const std::string& sample) { commands_.push_back({Kind::BeginSample, sample, {}}); }
    void EndSample(const std::string& sample) { commands_.push_back({Kind::EndSample, sample, {}}); }
    void DrawRendererList(const RendererList& list) { commands_.push_back({Kind::DrawRendererList, {}, list}); }

    // A reference to the live list: recording more may move the elements, so hold no iterators
    // across it.
    const std::vector<Command>& commands() const { return commands_; }
    // Drops the commands but keeps the name.
    void Clear() { commands_.clear(); }

private:
    std::string name_;
    std::vector<Command> commands_;
};

}  // namespace kelm::engine
