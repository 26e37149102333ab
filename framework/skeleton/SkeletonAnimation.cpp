/*
 * Draws a posed skeleton as batches of textured or flat quads and drives its pose from an
 * animation state. Each update advances the tracks, rebuilds the pose from the setup pose and
 * refreshes the world matrices, which draw then reads. draw walks the slots in order, collects
 * quads in vertex and index arrays held by the node, and issues one command per batch. Regions
 * measured beforehand by setFlatInteriors are split, so their single-colour parts are filled
 * without sampling the texture and their transparent tops are skipped. Both the skeleton data and
 * a measured atlas are only borrowed and must outlive their use here.
 */
#include "framework/skeleton/SkeletonAnimation.h"

#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "framework/skeleton/SkeletonAtlas.h"

#include <algorithm>
#include <functional>

namespace spine {

namespace {

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128.
uint8_t toByte(float value)
{
    if (value <= 0.0f) {
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// A run of consecutive quads that share a texture and a way of drawing, issued as one command.
struct Batch {
    cocos2d::Texture2D* texture;
    // Untextured: the flat interiors' colour alone.
    bool flat;
    // Flat and opaque: drawn without blending, which gives the same pixels, and which lets a
    // software rasteriser drop what lies under a screen tile the piece covers whole.
    bool opaque;
    // Start positions in the shared arrays, not pointers, because the arrays may still move in
    // memory while later quads are added.
    size_t firstVertex;
    size_t firstIndex;
    int vertexCount;
    int indexCount;
};

} // namespace

// SkeletonRenderer

SkeletonRenderer::~SkeletonRenderer() = default;

bool SkeletonRenderer::initWithData(const SkeletonData* data)
{
    if (!data || !Node::init()) {
        return false;
    }
    // The data is borrowed, not copied, and the skeleton built from it points into it as well.
    skeletonData = data;
    skeleton = std::make_unique<Skeleton>(data);
    setContentSize(cocos2d::Size(data->width, data->height));
    // This program applies no model-view matrix of its own: the renderer transforms the vertices
    // of a triangles command on the CPU before drawing.
    setGLProgramState(cocos2d::GLProgramState::getOrCreateWithGLProgramName(
        cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

Bone* SkeletonRenderer::findBone(const std::string& name) const
{
    return skeleton ? skeleton->findBone(name) : nullptr;
}

Slot* SkeletonRenderer::findSlot(const std::string& name) const
{
    return skeleton ? skeleton->findSlot(name) : nullptr;
}

bool SkeletonRenderer::setSkin(const std::string& name)
{
    return skeleton && skeleton->setSkinByName(name);
}

void SkeletonRenderer::setToSetupPose()
{
    if (skeleton) {
        // Resetting the pose changes local values only, so the world matrices have to be
        // recomputed for the next draw to show it.
        skeleton->setToSetupPose();
        skeleton->updateWorldTransform();
    }
}

void SkeletonRenderer::setFlatInteriors(const Atlas* atlas)
{
    // Measurements from an earlier atlas are dropped first; passing null therefore switches the
    // splitting off.
    coverage.clear();
    if (!atlas) {
        return;
    }
    // Goes page by page so that one page's pixels at most are held in memory at a time.
    for (const AtlasPage* page : atlas->getPages()) {
        if (!page || !page->texture) {
            continue;
        }
        std::vector<unsigned char> pixels;
        for (const AtlasRegion* region : atlas->getRegions()) {
            // Turned and trimmed regions keep their single quad.
            const bool plain = region->page == page && !region->rotate && region->offsetX == 0 &&
                               region->offsetY == 0 &&
                               (region->originalWidth == 0 || region->originalWidth == region->width) &&
                               (region->originalHeight == 0 || region->originalHeight == region->height);
            if (!plain) {
                continue;
            }
            // Reading a texture back is costly, so it waits until a page has a region that can be
            // split, and the result serves the page's other regions too.
            if (pixels.empty()) {
                pixels = page->texture->readPixels();
            }
            RegionCoverage measured =
                measureRegion(pixels.data(), page->texture->getPixelsWide(), page->texture->getPixelsHigh(),
                              region->x, region->y, region->width, region->height, FlatStripWidth);
            // A region that does not lie inside its page yields no strips and is not stored, so it
            // is drawn as one quad. The key is the region's address, which ties the map to this
            // atlas object.
            if (!measured.strips.empty()) {
                coverage.emplace(region, std::move(measured));
            }
        }
    }
}

const RegionCoverage* SkeletonRenderer::getCoverage(const AtlasRegion* region) const
{
    const auto found = coverage.find(region);
    return found == coverage.end() ? nullptr : &found->second;
}

void SkeletonRenderer::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags)
{
    if (!skeleton || !getGLProgramState()) {
        return;
    }
    // These arrays are members because the renderer reads them after draw has returned. Clearing
    // keeps their capacity for the next frame.
    vertices.clear();
    indices.clear();
    std::vector<Batch> batches;
    const cocos2d::Color3B& nodeColor = getDisplayedColor();
    const float nodeAlpha = getDisplayedOpacity() / 255.0f;

    // A batch's indices are 16-bit: a full one starts the next.
    const auto batchFor = [&](cocos2d::Texture2D* texture, bool flat, bool opaque = false) -> Batch& {
        // Only the last batch can be extended, since joining an earlier one would change the
        // drawing order. The limit allows 16383 quads, or 65532 vertices, in a batch; the next
        // quad starts a new one. The returned reference holds only until another batch is added.
        if (batches.empty() || batches.back().texture != texture || batches.back().flat != flat ||
            batches.back().opaque != opaque || batches.back().vertexCount + 4 > 65535) {
            batches.push_back(Batch{texture, flat, opaque, vertices.size(), indices.size(), 0, 0});
        }
        return batches.back();
    };
    const auto addQuad = [&](Batch& batch, const cocos2d::Vec2 corners[4], const cocos2d::Tex2F uv[4],
                             const cocos2d::Color4B& quadColor) {
        // Indices count from the batch's first vertex, as each command is given a vertex pointer
        // that starts there.
        const auto base = static_cast<unsigned short>(batch.vertexCount);
        for (int i = 0; i < 4; ++i) {
            cocos2d::V3F_C4B_T2F v;
            v.vertices = cocos2d::Vec3(corners[i].x, corners[i].y, 0.0f);
            v.colors = quadColor;
            v.texCoords = uv[i];
            vertices.push_back(v);
        }
        // Two triangles share the diagonal between corners 0 and 2. The second quad of a batch,
        // with base 4, gets 4, 5, 6, 6, 7, 4.
        for (unsigned short index : {0, 1, 2, 2, 3, 0}) {
            indices.push_back(static_cast<unsigned short>(base + index));
        }
        batch.vertexCount += 4;
        batch.indexCount += 6;
    };

    // Slot order is drawing order, so later slots cover earlier ones.
    for (const Slot& slot : skeleton->getSlots()) {
        if (!slot.attachment || slot.attachment->type != ATTACHMENT_REGION) {
            continue;
        }
        const auto* attachment = static_cast<const RegionAttachment*>(slot.attachment);
        const AtlasRegion* region = attachment->region;
        if (!region || !region->page || !region->page->texture) {
            continue;
        }
        cocos2d::Texture2D* texture = region->page->texture;
        float world[8];
        const Bone& bone = *slot.bone;
        attachment->computeWorldVertices(bone.a, bone.b, bone.c, bone.d, bone.worldX, bone.worldY, world);

        // Alpha is the product of the skeleton's, the slot's, the attachment's and the node's own.
        // It has to be known before the colour channels, which may be multiplied by it.
        const float a = skeleton->color.a * slot.color.a * attachment->color.a * nodeAlpha;
        float r = skeleton->color.r * slot.color.r * attachment->color.r * nodeColor.r / 255.0f;
        float g = skeleton->color.g * slot.color.g * attachment->color.g * nodeColor.g / 255.0f;
        float b = skeleton->color.b * slot.color.b * attachment->color.b * nodeColor.b / 255.0f;
        // Premultiplied textures are blended without a further multiplication by alpha, so the
        // tint must carry it. Full red at alpha 0.5 goes in as 128, not 255.
        if (texture->hasPremultipliedAlpha()) {
            r *= a;
            g *= a;
            b *= a;
        }
        const cocos2d::Color4B color(toByte(r), toByte(g), toByte(b), toByte(a));

        const RegionCoverage* pieces = getCoverage(region);
        if (!pieces) {
            // Corners in the attachment's order: bottom-left, top-left, top-right, bottom-right.
            const cocos2d::Vec2 corners[4] = {
                {world[0], world[1]}, {world[2], world[3]}, {world[4], world[5]}, {world[6], world[7]}};
            cocos2d::Tex2F uv[4];
            // A rotated region lies turned in the page, so the corner coordinates move round by
            // one place compared with the upright case below. Going from bottom-left to top-left
            // changes u here, and v there.
            if (region->rotate) {
                uv[0] = cocos2d::Tex2F(region->u2, region->v2);
                uv[1] = cocos2d::Tex2F(region->u, region->v2);
                uv[2] = cocos2d::Tex2F(region->u, region->v);
                uv[3] = cocos2d::Tex2F(region->u2, region->v);
            } else {
                uv[0] = cocos2d::Tex2F(region->u, region->v2);
                uv[1] = cocos2d::Tex2F(region->u, region->v);
                uv[2] = cocos2d::Tex2F(region->u2, region->v);
                uv[3] = cocos2d::Tex2F(region->u2, region->v2);
            }
            addQuad(batchFor(texture, false), corners, uv, color);
            continue;
        }

        // The region in pieces: texel (x, y), y from the top, lies at the bilinear blend of the
        // corners and samples at the same blend of the texture coordinates as in the whole quad.
        // The pieces do not overlap, so the flat ones go first, in a batch of their own.
        const float w = float(region->width);
        const float h = float(region->height);
        const cocos2d::Vec2 bottomLeft(world[0], world[1]);
        // The two edge vectors from the bottom-left corner describe the whole quad, since an
        // affine bone transform keeps it a parallelogram.
        const cocos2d::Vec2 alongX(world[6] - world[0], world[7] - world[1]);
        const cocos2d::Vec2 alongY(world[2] - world[0], world[3] - world[1]);
        const auto at = [&](int x, int y) {
            // Rows count from the top while alongY points up, hence 1 - y / h: row 0 falls on the
            // top edge and row h on the bottom edge.
            return bottomLeft + alongX * (float(x) / w) + alongY * (1.0f - float(y) / h);
        };
        const auto cornersOf = [&](int x0, int y0, int x1, int y1, cocos2d::Vec2 corners[4]) {
            corners[0] = at(x0, y1);
            corners[1] = at(x0, y0);
            corners[2] = at(x1, y0);
            corners[3] = at(x1, y1);
        };
        // Neighbouring strips of one colour share their pieces as a skyline: one piece as wide as
        // the run from the lowest of its tops down, then the same for each narrower run of strips
        // reaching higher, above it. Wide pieces cover whole screen tiles.
        const std::vector<RegionCoverage::Strip>& strips = pieces->strips;
        for (size_t first = 0; first < strips.size();) {
            if (!strips[first].hasSolid()) {
                ++first;
                continue;
            }
            // A run grows while the strips have the same colour and bottom row and their solid
            // columns touch. In a region 40 wide with strips of 16, the solid columns can be [1,
            // 16), [16, 32) and [32, 39), which join into one run.
            size_t end = first + 1;
            while (end < strips.size() && strips[end].hasSolid() &&
                   strips[end].colour == strips[first].colour &&
                   strips[end].solidX0 == strips[end - 1].solidX1 &&
                   strips[end].solidBottom == strips[first].solidBottom) {
                ++end;
            }
            const uint32_t colour = strips[first].colour;
            // The texel's colour times the tint, as the texture would give it.
            const auto channel = [&](uint8_t tint, int shift) {
                // Shift 0 picks red and shift 24 alpha, matching the byte order of the measured
                // colour. A tint of 128 on a texel value of 200 gives 100.
                return toByte(float(tint) / 255.0f * float((colour >> shift) & 0xffu) / 255.0f);
            };
            const cocos2d::Color4B flat(channel(color.r, 0), channel(color.g, 8), channel(color.b, 16),
                                        channel(color.a, 24));
            // Strips [from, to) all reach above `bottom`.
            const std::function<void(size_t, size_t, int)> addSkyline = [&](size_t from, size_t to,
                                                                            int bottom) {
                // Rows count downwards, so the largest solidTop is the lowest top, and from there
                // down every strip of the range is solid. With tops 10, 4, 6 and 12 above a bottom
                // of 30, the first piece spans all four strips over rows 12 to 30. The first three
                // then add rows 10 to 12, the second and third rows 6 to 10, and the second alone
                // rows 4 to 6.
                int top = strips[from].solidTop;
                for (size_t i = from; i < to; ++i) {
                    top = std::max(top, strips[i].solidTop);
                }
                // The flat program reads no texture, so the coordinates can stay zero.
                const cocos2d::Tex2F none[4] = {};
                cocos2d::Vec2 corners[4];
                cornersOf(strips[from].solidX0, top, strips[to - 1].solidX1, bottom, corners);
                // Measured solid texels are fully opaque, so the tint's alpha alone decides
                // whether blending can be left out.
                addQuad(batchFor(texture, true, flat.a == 255), corners, none, flat);
                for (size_t i = from; i < to;) {
                    // This strip's solid part is fully covered by the piece just added. At least
                    // one strip of each range ends here, so the recursion works on ever fewer
                    // strips and stops.
                    if (strips[i].solidTop >= top) {
                        ++i;
                        continue;
                    }
                    size_t j = i + 1;
                    while (j < to && strips[j].solidTop < top) {
                        ++j;
                    }
                    // The strips from i to j all reach above this piece, which is what the call
                    // requires; its top becomes their bottom.
                    addSkyline(i, j, top);
                    i = j;
                }
            };
            addSkyline(first, end, strips[first].solidBottom);
            first = end;
        }
        const auto addTextured = [&](int x0, int y0, int x1, int y1) {
            // Callers pass empty rectangles freely, for instance when a solid part reaches the
            // strip's side, and these add no quad.
            if (x0 >= x1 || y0 >= y1) {
                return;
            }
            cocos2d::Vec2 corners[4];
            cornersOf(x0, y0, x1, y1, corners);
            // Interpolates as the full quad would, so neighbouring pieces get the same value along
            // their shared edge. With u from 0.25 to 0.75 and a width of 100, column 20 gives
            // 0.35.
            const float u0 = region->u + (region->u2 - region->u) * (float(x0) / w);
            const float u1 = region->u + (region->u2 - region->u) * (float(x1) / w);
            const float v0 = region->v + (region->v2 - region->v) * (float(y0) / h);
            const float v1 = region->v + (region->v2 - region->v) * (float(y1) / h);
            const cocos2d::Tex2F uv[4] = {cocos2d::Tex2F(u0, v1), cocos2d::Tex2F(u0, v0),
                                          cocos2d::Tex2F(u1, v0), cocos2d::Tex2F(u1, v1)};
            addQuad(batchFor(texture, false), corners, uv, color);
        };
        const int height = region->height;
        for (const RegionCoverage::Strip& strip : pieces->strips) {
            // Without a solid part everything below the transparent rows is textured. A wholly
            // transparent strip has its top at the region's height and so adds nothing.
            if (!strip.hasSolid()) {
                addTextured(strip.x0, strip.top, strip.x1, height);
                continue;
            }
            // What is left around the solid part is drawn above it, to its left, to its right and
            // below it. For columns 0 to 16 of a region 30 high, with top 2 and a solid part over
            // columns 1 to 16 and rows 10 to 29, that means rows 2 to 10, column 0 beside the
            // solid part, nothing on the right, and row 29.
            addTextured(strip.x0, strip.top, strip.x1, strip.solidTop);
            addTextured(strip.x0, strip.solidTop, strip.solidX0, strip.solidBottom);
            addTextured(strip.solidX1, strip.solidTop, strip.x1, strip.solidBottom);
            addTextured(strip.x0, strip.solidBottom, strip.x1, height);
        }
    }

    // Commands are kept from frame to frame, because the renderer holds plain pointers to them
    // until it runs. When a frame needs fewer, the rest are simply not queued.
    while (commands.size() < batches.size()) {
        commands.push_back(std::make_unique<cocos2d::TrianglesCommand>());
    }
    cocos2d::GLProgramState* flatProgram = nullptr;
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        cocos2d::TrianglesCommand::Triangles triangles;
        // Pointers are taken only now that both arrays have reached their final size; any further
        // growth could move them.
        triangles.verts = vertices.data() + batch.firstVertex;
        triangles.indices = indices.data() + batch.firstIndex;
        triangles.vertCount = batch.vertexCount;
        triangles.indexCount = batch.indexCount;
        // Opaque flat pieces need no blending. The others blend according to whether their
        // texture's colours are premultiplied, which the tint was prepared for above.
        const cocos2d::BlendFunc blend = batch.opaque ? cocos2d::BlendFunc::DISABLE
                                         : batch.texture->hasPremultipliedAlpha()
                                             ? cocos2d::BlendFunc::ALPHA_PREMULTIPLIED
                                             : cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED;
        cocos2d::GLProgramState* program = getGLProgramState();
        if (batch.flat) {
            // Looked up at most once per draw, and only if a flat batch occurs.
            if (!flatProgram) {
                flatProgram = cocos2d::GLProgramState::getOrCreateWithGLProgramName(
                    cocos2d::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
            }
            program = flatProgram;
        }
        commands[i]->init(getGlobalZOrder(), batch.texture, program, blend, triangles, transform, flags);
        // Queued in batch order, which keeps the slots' order among commands of equal global z.
        renderer->addCommand(commands[i].get());
    }
}

// SkeletonAnimation

SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::initWithData(const SkeletonData* data)
{
    // The base must succeed first: it creates the skeleton that update later poses together with
    // the state.
    if (!SkeletonRenderer::initWithData(data)) {
        return false;
    }
    state = std::make_unique<AnimationState>();
    // The listener captures this object. That holds up because the state belongs to the object and
    // is not shared with others.
    state->listener = [this](AnimationState*, EventType type, TrackEntry* entry, const Event* event) {
        onStateEvent(type, entry, event);
    };
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop)
{
    const Animation* animation = skeletonData ? skeletonData->findAnimation(name) : nullptr;
    // An unknown name returns null and leaves the tracks as they were, so what is playing goes on.
    if (!animation || !state) {
        return nullptr;
    }
    return state->setAnimation(trackIndex, animation, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay)
{
    const Animation* animation = skeletonData ? skeletonData->findAnimation(name) : nullptr;
    // As in setAnimation, a missing animation queues nothing, and the caller can tell by the null
    // entry.
    if (!animation || !state) {
        return nullptr;
    }
    return state->addAnimation(trackIndex, animation, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const
{
    return state ? state->getCurrent(trackIndex) : nullptr;
}

void SkeletonAnimation::clearTrack(int trackIndex)
{
    if (state) {
        state->clearTrack(trackIndex);
    }
}

void SkeletonAnimation::clearTracks()
{
    if (state) {
        state->clearTracks();
    }
}

void SkeletonAnimation::onEnter()
{
    SkeletonRenderer::onEnter();
    // Updates are scheduled only between onEnter and onExit, so the animation stands still while
    // the node is outside a running scene.
    scheduleUpdate();
}

void SkeletonAnimation::onExit()
{
    unscheduleUpdate();
    SkeletonRenderer::onExit();
}

void SkeletonAnimation::update(float delta)
{
    if (!skeleton || !state) {
        return;
    }
    // Scales both the skeleton's clock and the tracks: at a timeScale of 0.5, a step of 0.1
    // advances them by 0.05. At 0 the pose is still rebuilt, but time stands still.
    delta *= timeScale;
    skeleton->time += delta;
    state->update(delta);
    // The pose starts afresh each frame. Without this, a bone or slot that the current animations
    // do not touch would keep the values of an earlier one. It also means that changes made
    // directly to bones or slots last only until the next update.
    skeleton->setToSetupPose();
    state->apply(*skeleton);
    // Comes last because apply works on the pose just reset, and drawing, hit tests and attached
    // nodes read the world matrices computed here.
    skeleton->updateWorldTransform();
}

void SkeletonAnimation::onStateEvent(EventType type, TrackEntry* entry, const Event* event)
{
    // Passes each kind of event to its own callback; one that has not been set is skipped. Only
    // the event callback receives the event itself, the others just the track entry.
    switch (type) {
    case ANIMATION_START:
        if (startListener) {
            startListener(entry);
        }
        break;
    case ANIMATION_END:
        if (endListener) {
            endListener(entry);
        }
        break;
    case ANIMATION_COMPLETE:
        if (completeListener) {
            completeListener(entry);
        }
        break;
    case ANIMATION_EVENT:
        if (eventListener) {
            eventListener(entry, event);
        }
        break;
    }
}

} // namespace spine
