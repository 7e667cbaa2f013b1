/*
 * Draws a gathered SceneDrawList with OpenGL. The constructor builds two programs and uploads each
 * primitive's mesh once, so it needs a current context; per frame only instances and sprite
 * vertices are sent. Draw clears, uploads all instances into one buffer shared by the primitives'
 * vertex arrays, then draws opaque batches, sprites and transparent batches in that order.
 * DrawBatches binds a primitive's vertex array and has PointInstances aim its instance attributes
 * at the batch's range before the instanced call.
 */
#include "app/window/SceneRenderer.h"

#include <glm/gtc/type_ptr.hpp>

#include <map>

namespace app::window {
namespace {

// A mat4 attribute takes four locations, one per column, so the colour follows at 6. Both numbers
// must match the layout lines in kLitVertex.
constexpr GLuint kInstanceModel = 2;  // locations 2..5
constexpr GLuint kInstanceColor = 6;

// The inverse transpose keeps normals perpendicular to their surface under uneven scaling. It
// doesn't keep their length, so the fragment shader normalises them.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
  vNormal = transpose(inverse(mat3(iModel))) * aNormal;
  vColor = iColor;
  gl_Position = uViewProj * iModel * vec4(aPosition, 1.0);
}
)";

// Ambient light blends from a ground tint to a sky tint as the normal turns from down to up. With
// the sun set in Draw, a level floor gets about 0.45 + 0.87 * 0.75 = 1.10 times its own red.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uSunDirection;  // the way the light travels
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float sun = max(dot(n, -uSunDirection), 0.0);
  vec3 ambient = mix(vec3(0.32, 0.30, 0.28), vec3(0.45, 0.50, 0.58), n.y * 0.5 + 0.5);
  vec3 light = ambient + vec3(1.0, 0.96, 0.88) * sun * 0.75;
  fragColor = vec4(vColor.rgb * light, vColor.a);
}
)";

const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A soft round spot: full at the centre, gone at the edge.
const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float d = length(vUv);
  float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, d));
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// Shared corners once: a triangle list becomes unique vertices and indices, so each corner is
// shaded once per instance.
std::vector<GLuint> Indexed(const std::vector<MeshVertex>& triangles, std::vector<MeshVertex>& unique) {
  std::map<std::array<float, 6>, GLuint> seen;
  std::vector<GLuint> indices;
  indices.reserve(triangles.size());
  for (const MeshVertex& v : triangles) {
    // Corners merge only when position and normal are exactly equal: the cube's 36 vertices become
    // 24, since each of its 8 corners needs three normals.
    const std::array<float, 6> key{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z};
    auto [it, added] = seen.emplace(key, static_cast<GLuint>(unique.size()));
    if (added) unique.push_back(v);
    indices.push_back(it->second);
  }
  return indices;
}

}  // namespace

SceneRenderer::SceneRenderer() {
  _lit = BuildProgram(kLitVertex, kLitFragment, "lit");
  _sprite = BuildProgram(kSpriteVertex, kSpriteFragment, "sprite");
  _litViewProj = glGetUniformLocation(_lit.get(), "uViewProj");
  _litSun = glGetUniformLocation(_lit.get(), "uSunDirection");
  _spriteViewProj = glGetUniformLocation(_sprite.get(), "uViewProj");
  _instanceBuffer = MakeBuffer();

  for (int i = 0; i < kPrimitiveCount; ++i) {
    std::vector<MeshVertex> vertices;
    const std::vector<GLuint> indices = Indexed(BuildPrimitive(static_cast<Primitive>(i)), vertices);
    PrimitiveMesh& m = _meshes[i];
    m.vao = MakeVertexArray();
    m.vertices = MakeBuffer();
    m.indices = MakeBuffer();
    m.count = static_cast<GLsizei>(indices.size());
    glBindVertexArray(m.vao.get());
    // The element buffer binding is stored in the vertex array, so that array must be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer.get());
    // Covers the four matrix columns and the colour. Divisor 1 steps them once per instance
    // instead of once per vertex; PointInstances sets their pointers later.
    for (GLuint c = 0; c < 5; ++c) {
      glEnableVertexAttribArray(kInstanceModel + c);
      glVertexAttribDivisor(kInstanceModel + c, 1);
    }
  }

  _spriteBuffer = MakeBuffer();
  _spriteVao = MakeTexturedVertexArray(_spriteBuffer);
}

// Points the bound VAO's instance attributes at instance `first` of the instance buffer.
void SceneRenderer::PointInstances(std::uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer.get());
  // The instanced call in DrawBatches takes no first instance, so the start of the batch goes into
  // the pointers as a byte offset.
  const std::size_t base = first * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(kInstanceModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
  glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

void SceneRenderer::DrawBatches(const std::vector<DrawBatch>& batches) {
  for (const DrawBatch& b : batches) {
    const PrimitiveMesh& m = _meshes[static_cast<int>(b.primitive)];
    glBindVertexArray(m.vao.get());
    PointInstances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++_drawCalls;
  }
}

void SceneRenderer::DrawSprites(const SceneDrawList& list) {
  _spriteVertices.clear();
  // The uv runs from -1 to 1, so its length is 0 at the centre and 1 at the middle of each side.
  // The corners, at 1.41, are discarded by the shader, which leaves a round spot.
  auto quad = [this](const engine::Vector3& c, const engine::Vector3& u, const engine::Vector3& v, const engine::Vector4& color) {
    const TexturedVertex a{c - u - v, {-1, -1}, color}, b{c + u - v, {1, -1}, color};
    const TexturedVertex d{c + u + v, {1, 1}, color}, e{c - u + v, {-1, 1}, color};
    for (const TexturedVertex& s : {a, b, d, a, d, e}) _spriteVertices.push_back(s);
  };
  // Shadows take their half axes from the model's x and z columns and lie flat; particles take the
  // camera's right and up and so face it. Shadows go first, so particles blend over them.
  for (const Instance& s : list.shadows())
    quad(engine::Vector3(s.model[3]), engine::Vector3(s.model[0]) * 0.5f, engine::Vector3(s.model[2]) * 0.5f, s.color);
  const CameraView& cam = list.camera();
  for (const Billboard& b : list.particles()) quad(b.position, cam.right * (b.size * 0.5f), cam.up * (b.size * 0.5f), b.color);
  if (_spriteVertices.empty()) return;
  glUseProgram(_sprite.get());
  glUniformMatrix4fv(_spriteViewProj, 1, GL_FALSE, glm::value_ptr(cam.viewProjection));
  glBindVertexArray(_spriteVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_spriteVertices.size() * sizeof(TexturedVertex)), _spriteVertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_spriteVertices.size()));
  ++_drawCalls;
}

void SceneRenderer::Draw(const SceneDrawList& list, int width, int height) {
  _drawCalls = 0;
  glViewport(0, 0, width, height);
  glClearColor(0.55f, 0.74f, 0.86f, 1);
  // glClear obeys the depth mask, so writing must be on for the depth buffer to be cleared.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!list.camera().valid) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Some faces from BuildPrimitive wind against their normals, the cube's negative sides for
  // instance, so culling would drop faces that should be seen.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);

  const std::vector<Instance>& instances = list.instances();
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
  glUseProgram(_lit.get());
  glUniformMatrix4fv(_litViewProj, 1, GL_FALSE, glm::value_ptr(list.camera().viewProjection));
  const engine::Vector3 sun = glm::normalize(engine::Vector3(0.35f, -1.0f, 0.45f));
  glUniform3f(_litSun, sun.x, sun.y, sun.z);
  DrawBatches(list.opaque());

  // Shadows and see-through surfaces blend over the opaque world without writing depth.
  UseAlphaBlending();
  glDepthMask(GL_FALSE);
  DrawSprites(list);
  // DrawSprites may have switched programs. Uniforms belong to their program, so the matrix and
  // sun set above still hold.
  glUseProgram(_lit.get());
  DrawBatches(list.transparent());
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace app::window
