#pragma once

// The base of the stream objects of design files: the object lists, the
// string lists and the design itself. Objects are made by their constructor
// and freed through this destructor, by the list that owns them.

namespace horalux {

class Object {
 public:
  virtual ~Object() = default;
};

}  // namespace horalux
