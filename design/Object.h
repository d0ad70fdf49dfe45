#pragma once

// The base of every object that a list of the program owns: design files
// hold lists of stream objects, and a design's face is a list of shapes.
// Objects are made by their constructor and freed through this destructor.

namespace horalux {

class FaceShape;

class Object {
 public:
  virtual ~Object() = default;
  // The face's shapes are painted every second: this is cheaper than a
  // dynamic_cast for each of them.
  virtual const FaceShape* AsFaceShape() const { return nullptr; }
};

}  // namespace horalux
