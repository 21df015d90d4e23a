# Warnings for the project's own targets; generated code is compiled without them.
add_compile_options(-Wall -Wextra -Wpedantic)
if(FARM_WERROR)
  add_compile_options(-Werror)
endif()

if(FARM_SANITIZE)
  # Line tables are all a sanitizer report needs; full debug information would make the many test
  # programs several times larger.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -g1)
  add_link_options(-fsanitize=address,undefined)
endif()
